#!/usr/bin/env python3
"""Imports a package into a fresh Mnemosyne collection, without a window, and prints each
card's question and answer as "question<TAB>answer", one a line.

    mnemosyne-import.py PACKAGE.apkg DATA_DIR
"""
import os
import sys

from mnemosyne.script import Mnemosyne


def main():
    package, data_dir = sys.argv[1], sys.argv[2]
    os.makedirs(data_dir, exist_ok=True)
    mnemosyne = Mnemosyne(data_dir)
    try:
        formats = [f for f in mnemosyne.component_manager.all("file_format")
                   if type(f).__name__ == "Anki2"]
        if not formats:
            print("Mnemosyne has no importer of Anki packages", file=sys.stderr)
            return 2
        formats[0].do_import(package)
        db = mnemosyne.database()
        pairs = set()
        for fact_id, in db.con.execute("select distinct _fact_id from data_for_fact"):
            data = dict(db.con.execute(
                "select key, value from data_for_fact where _fact_id=?", (fact_id,)))
            values = [data[k] for k in sorted(data)]
            pairs.add("\t".join(values))
        for pair in sorted(pairs):
            print(pair)
        print("reviews\t%d" % db.con.execute(
            "select count() from log where event_type=9").fetchone()[0])
    finally:
        mnemosyne.finalise()
    return 0


if __name__ == "__main__":
    sys.exit(main())
