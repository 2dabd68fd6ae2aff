#include "files/output_file.h"

bool WriteOutputFile(const std::string& nativeTarget, const void* data, size_t size,
                     std::string* reason) {
  OutputFile file;
  return file.Begin(nativeTarget, reason) && file.Write(data, size, reason) && file.Commit(reason);
}
