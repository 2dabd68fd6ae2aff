#!/usr/bin/env python3
"""Validates a SARIF log against the SARIF 2.1.0 JSON schema kept beside the tests.

usage: validate_sarif.py SCHEMA LOG
Prints each violation and exits 1 when there is any; exits 2 when a file cannot be read.
"""
import json
import sys

import jsonschema


def main():
    try:
        with open(sys.argv[1], encoding="utf-8") as f:
            schema = json.load(f)
        with open(sys.argv[2], encoding="utf-8") as f:
            log = json.load(f)
    except (OSError, ValueError, IndexError) as error:
        print(f"validate_sarif.py: {error}")
        return 2
    validator = jsonschema.Draft4Validator(schema, format_checker=jsonschema.FormatChecker())
    errors = sorted(validator.iter_errors(log), key=lambda e: list(e.path))
    for error in errors:
        print("/".join(str(p) for p in error.path) + ": " + error.message)
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
