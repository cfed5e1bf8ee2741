#!/usr/bin/env python3
"""Runs scripts/check-floors on small trees made for each rule and checks its verdict."""
import os
import subprocess
import sys
import tempfile

checker = sys.argv[1]
FLOORS = "low\nmid other\nhigh\n"

# name, files of the tree, whether the check must pass, a text the report must hold
CASES = [
    ("downward includes pass",
     {"low/A.hpp": "", "mid/B.hpp": '#include "low/A.hpp"\n',
      "high/C.cpp": '#include "mid/B.hpp"\n#include "low/A.hpp"\n#include <vector>\n',
      "tests/high/T.cpp": '#include "high/C.cpp"\n'},
     True, ""),
    ("an upward include fails",
     {"high/C.hpp": "", "low/A.cpp": '#include <string>\n#include "high/C.hpp"\n'},
     False, "low/A.cpp:2: includes high/C.hpp: high/ is on floor 2, above low/ on floor 0"),
    ("an include in angle brackets counts too",
     {"high/C.hpp": "", "low/A.cpp": '#include <high/C.hpp>\n'},
     False, "low/A.cpp:1: includes high/C.hpp"),
    ("an include beside the file counts too",
     {"low/A.hpp": "", "low/A.cpp": '#include "A.hpp"\n', "mid/B.cpp": '#include "../high/C.hpp"\n',
      "high/C.hpp": ""},
     False, "mid/B.cpp:1: includes high/C.hpp"),
    ("files in a loop fail",
     {"low/A.hpp": '#include "low/B.hpp"\n', "low/B.hpp": '#include "low/A.hpp"\n'},
     False, "files include each other in a loop: low/A.hpp -> low/B.hpp -> low/A.hpp"),
    ("folders of one floor in a loop fail",
     {"mid/B.hpp": "", "mid/B.cpp": '#include "other/O.hpp"\n',
      "other/O.hpp": "", "other/O.cpp": '#include "mid/B.hpp"\n'},
     False, "folders include each other in a loop: mid -> other -> mid"),
    ("a folder without a floor fails",
     {"loose/L.cpp": ""},
     False, "loose/L.cpp: its folder has no floor"),
]

failures = []
for name, files, passes, report in CASES:
    with tempfile.TemporaryDirectory() as root:
        with open(os.path.join(root, "floors.txt"), "w") as rules:
            rules.write(FLOORS)
        for path, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), "w") as f:
                f.write(text)
        result = subprocess.run([sys.executable, checker, root], capture_output=True, text=True)
    if (result.returncode == 0) != passes or report not in result.stderr:
        failures.append(f"{name}: exit {result.returncode}, report:\n{result.stderr}")

for failure in failures:
    print(failure, file=sys.stderr)
sys.exit(1 if failures else 0)
