#!/usr/bin/env bash
# The vocabulary build job of bench/bench.sh alone: vrb new against
# LC_ALL=C tr | tr | sort | uniq -c and a Python Counter, on the KJV and
# KJV x10. See bench/README-vocab.md.
#   bench/vocab_bench.sh [VRB] [ROUNDS]     (env as for bench/bench.sh)
exec env VRB_BENCH_JOBS=vocab VRB_BENCH_BIG=0 "$(dirname "$0")/bench.sh" "$@"
