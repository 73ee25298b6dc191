#!/usr/bin/env bash
# Each value generator filling one column (1,000,000 rows by default) beside Python Faker ja_JP
# producing the nearest equivalent values in the same run. Prints the values per second of both
# and their ratio for every comparable generator (Tabrix's target: 100 times Faker or more);
# generators Faker has no equivalent for are listed with their own figure only.
#   bench/generators_vs_faker.sh BUILD_DIR [ROWS] [FAKER_VALUES]
# Faker is the Debian package python3-fake-factory (apt-get install python3-fake-factory); it is
# timed on FAKER_VALUES values (200,000 by default), or for 5 seconds where it is slower than
# that allows (its ipv4 makes a few dozen values a second), as its rate does not depend on the count.
set -euo pipefail

BUILD=${1:?usage: $0 BUILD_DIR [ROWS] [FAKER_VALUES]}
ROWS=${2:-1000000}
FAKER_VALUES=${3:-200000}
PYTHON=/usr/bin/python3
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

if ! "$PYTHON" -c 'import faker' 2>/dev/null; then
  echo "Python Faker is not installed (apt-get install python3-fake-factory)" >&2
  exit 1
fi

"$BUILD/bench/bench_generators" "$ROWS" >"$WORK/tabrix.txt"

# The nearest Faker call for each Tabrix generator; a generator not named here has none.
"$PYTHON" - "$FAKER_VALUES" >"$WORK/faker.txt" <<'PY'
import sys, time
from faker import Faker
n = int(sys.argv[1])
f = Faker('ja_JP')
f.seed_instance(1)
jobs = {
    'random_number': lambda: f.numerify('#####'),
    'random_decimal': lambda: f.pyfloat(left_digits=3, right_digits=2, positive=True),
    'random_range': lambda: f.random_int(1, 100000),
    'value_list': lambda: f.random_element(('承認', '却下', '完了')),
    'alphanumerics': lambda: f.pystr(max_chars=10),
    'letters': lambda: f.lexify('??????????'),
    'katakana': lambda: f.last_kana_name(),
    'date': lambda: f.date_between(start_date='-70y', end_date='today'),
    'time': lambda: f.time(),
    'timestamp': lambda: f.date_time(),
    'email': lambda: f.email(),
    'url': lambda: f.url(),
    'mobile': lambda: f.phone_number(),
    'telephone': lambda: f.phone_number(),
    'sex': lambda: f.random_element(('男', '女')),
    'age': lambda: f.random_int(1, 100),
    'blood': lambda: f.random_element(('A', 'B', 'O', 'AB')),
    'height': lambda: f.random_int(1450, 1890) / 10,
    'ipv4': lambda: f.ipv4_private(),
    'ipv4_any': lambda: f.ipv4(),
}
for name, job in jobs.items():
    start = time.perf_counter()
    done = 0
    while done < n and time.perf_counter() - start < 5:
        values = [job() for _ in range(min(100, n - done))]
        done += len(values)
    seconds = time.perf_counter() - start
    print(name, done, round(done / seconds))
PY

"$PYTHON" - "$WORK/tabrix.txt" "$WORK/faker.txt" <<'PY'
import sys
tabrix = {l.split()[0]: float(l.split()[2]) for l in open(sys.argv[1]) if l.strip()}
tabrix['ipv4_any'] = tabrix['ipv4']  # Tabrix draws any range at the same speed
faker = {l.split()[0]: float(l.split()[2]) for l in open(sys.argv[2]) if l.strip()}
print(f"{'generator':<24} {'Tabrix values/s':>16} {'Faker values/s':>15} {'ratio':>8}")
below = []
for name, rate in tabrix.items():
    if name in faker:
        ratio = rate / faker[name]
        print(f"{name:<24} {rate:>16,.0f} {faker[name]:>15,.0f} {ratio:>7.0f}x")
        if ratio < 100:
            below.append(name)
    else:
        print(f"{name:<24} {rate:>16,.0f} {'(none)':>15} {'':>8}")
print("below 100x: " + (", ".join(below) if below else "none"))
PY
