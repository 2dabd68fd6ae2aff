// The fuzz targets: one function per parser of outside bytes. libFuzzer calls one of them per
// program (fuzz_main.cpp); the normal test suite calls every one on its seed corpus and its
// regression inputs (tests/fuzz), so an input that once broke a target keeps being tried.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

int FuzzScript(const uint8_t* data, size_t size);
int FuzzCheck(const uint8_t* data, size_t size);
int FuzzPicture(const uint8_t* data, size_t size);
int FuzzOgg(const uint8_t* data, size_t size);
int FuzzCp932(const uint8_t* data, size_t size);
int FuzzNames(const uint8_t* data, size_t size);

struct FuzzTarget {
  const char* name;  // its folder under fuzz/ and its program's name after "fuzz_"
  int (*run)(const uint8_t* data, size_t size);
};
// Every target, for the tests.
std::span<const FuzzTarget> FuzzTargets();

// A property of the parser that must hold for every input: a broken one ends the process as a
// crash would, so libFuzzer keeps the input and a test that feeds it fails.
#define FUZZ_EXPECT(condition, what)                                                      \
  do {                                                                                    \
    if (!(condition)) {                                                                   \
      std::fprintf(stderr, "%s:%d: property broken: %s (%s)\n", __FILE__, __LINE__, what, \
                   #condition);                                                           \
      std::abort();                                                                       \
    }                                                                                     \
  } while (0)
