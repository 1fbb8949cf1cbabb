#!/usr/bin/env python3
"""Checks the records that the history's writer left (tests/runner/ecrit_enregistrements.cpp)
against docs/enregistrement.schema.json, and that the schema refuses what is no record.

    valide_enregistrements.py SCHEMA DATA_FOLDER

Exit status 0 when the records of DATA_FOLDER/Historique, as many as DATA_FOLDER/nombre says the
writer left, are valid and every damaged form is refused, 1
otherwise, 77 (skipped) when python3-jsonschema is missing.
"""
import copy
import json
import pathlib
import sys

try:
    import jsonschema
except ImportError:
    print("SKIPPED: python3-jsonschema is not installed (apt-get install python3-jsonschema)")
    sys.exit(77)


def damaged_forms(record):
    """Each required key taken away or given a wrong type, in the record and in its first task."""
    for key in record:
        without = copy.deepcopy(record)
        del without[key]
        yield f"without {key}", without
        wrong = copy.deepcopy(record)
        wrong[key] = {"x": 1}
        yield f"{key} of another type", wrong
    for key in ("started", "ended"):
        local = copy.deepcopy(record)
        local[key] = record[key][:19]
        yield f"{key} without its offset", local
    if record["tasks"]:
        for key in ("number", "line", "kind", "copied", "deleted", "failed", "errors"):
            without = copy.deepcopy(record)
            del without["tasks"][0][key]
            yield f"task without {key}", without
        negative = copy.deepcopy(record)
        negative["tasks"][0]["copied"] = -1
        yield "a negative count", negative
        kind = copy.deepcopy(record)
        kind["tasks"][0]["kind"] = "Copie"
        yield "a kind that is no keyword", kind


def main():
    schema_path, data = sys.argv[1], pathlib.Path(sys.argv[2])
    folder = data / "Historique"
    count = int((data / "nombre").read_text(encoding="ascii"))
    schema = json.loads(pathlib.Path(schema_path).read_text(encoding="utf-8"))
    validator_class = jsonschema.validators.validator_for(schema)
    validator_class.check_schema(schema)
    validator = validator_class(schema)

    records = sorted(folder.glob("*.json"))
    failures = []
    if len(records) != count:
        failures.append(f"{len(records)} records in {folder}, {count} expected")
    base64_seen = False
    for path in records:
        record = json.loads(path.read_bytes().decode("utf-8"))
        for error in validator.iter_errors(record):
            failures.append(f"{path.name}: {error.message} at {list(error.absolute_path)}")
        base64_seen |= any("line_base64" in t for t in record.get("tasks", []))
        for what, damaged in damaged_forms(record):
            if validator.is_valid(damaged):
                failures.append(f"{path.name}: the schema takes a record {what}")
    if not base64_seen:
        failures.append("no record has a line_base64: the line that is not UTF-8 was not written")
    for failure in failures:
        print(failure)
    print(f"{len(records)} records checked against {schema_path}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
