"""Faker's ja_JP providers for the dictionary columns: prints "provider values-per-second" lines.
Prints nothing when Faker (Debian: python3-fake-factory) is not installed."""

import time

try:
    from faker import Faker
except ImportError:
    raise SystemExit(0)

fake = Faker("ja_JP")
fake.seed_instance(1)
for provider, count in (("name", 100000), ("kana_name", 100000), ("address", 50000), ("zipcode", 500000)):
    make = getattr(fake, provider)
    values = []
    start = time.perf_counter()
    for _ in range(count):
        values.append(make())
    print(provider, count / (time.perf_counter() - start), flush=True)
