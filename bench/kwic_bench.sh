#!/usr/bin/env bash
# The concordance jobs of bench/bench.sh alone: KWIC with citations of the
# rare keys against LC_ALL=C grep, and KWIC and line concordances of "the"
# against ptx, Python and grep (all in the C locale). See bench/README-kwic.md.
#   bench/kwic_bench.sh [VRB] [ROUNDS]      (env as for bench/bench.sh)
exec env VRB_BENCH_JOBS="${VRB_BENCH_JOBS:-cite the}" "$(dirname "$0")/bench.sh" "$@"
