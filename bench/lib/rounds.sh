# Side-by-side timing for the benchmarks (source this file). Each tool is a shell function that
# does one run and prints the seconds it took (bench_seconds times a command for it). The tools
# run in turn, the order rotated each round so no tool always runs first or last, and the figures
# are per-round ratios: the median over the rounds, with the smallest and the largest.

# Prints the wall-clock seconds "$@" took; its own output goes to /dev/null.
bench_seconds() {
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null
  end=$(date +%s.%N)
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%.6f\n", e - s }'
}

# bench_rounds [--throughput MIB] ROUNDS NAME FUNCTION [NAME FUNCTION]...
# The first tool is ours; each other tool is a peer. Prints each tool's median (min-max) seconds
# and, per peer, the median (min-max) of the per-round ratios ours/peer of the times, or with
# --throughput (MiB moved per run) the throughputs and the ratios of ours to the peer's.
bench_rounds() {
  local mib=""
  if [ "$1" = --throughput ]; then mib=$2; shift 2; fi
  local rounds=$1; shift
  local names=() tools=()
  while [ $# -gt 0 ]; do names+=("$1"); tools+=("$2"); shift 2; done
  local count=${#tools[@]} table
  table=$(mktemp)
  local round turn index seconds
  for ((round = 0; round < rounds; round++)); do
    local line=""
    local times=()
    for ((turn = 0; turn < count; turn++)); do
      index=$(((round + turn) % count))
      seconds=$("${tools[$index]}") || { rm -f "$table"; echo "bench: ${names[$index]} failed" >&2; return 1; }
      times[$index]=$seconds
    done
    for ((index = 0; index < count; index++)); do line+="${times[$index]} "; done
    echo "$line" >>"$table"
    printf '  round %d:' $((round + 1)) >&2
    for ((index = 0; index < count; index++)); do printf ' %s %.3fs' "${names[$index]}" "${times[$index]}" >&2; done
    echo >&2
  done
  local name_list
  name_list=$(printf '%s\n' "${names[@]}")
  awk -v mib="$mib" -v names="$name_list" '
    function median(values, n,    sorted, i, j, t) {
      for (i = 1; i <= n; i++) sorted[i] = values[i]
      for (i = 2; i <= n; i++) for (j = i; j > 1 && sorted[j - 1] > sorted[j]; j--) {
        t = sorted[j]; sorted[j] = sorted[j - 1]; sorted[j - 1] = t
      }
      return n % 2 ? sorted[(n + 1) / 2] : (sorted[n / 2] + sorted[n / 2 + 1]) / 2
    }
    function low(values, n,    i, m) { m = values[1]; for (i = 2; i <= n; i++) if (values[i] < m) m = values[i]; return m }
    function high(values, n,    i, m) { m = values[1]; for (i = 2; i <= n; i++) if (values[i] > m) m = values[i]; return m }
    BEGIN { split(names, name, "\n") }
    { rounds = NR; for (i = 1; i <= NF; i++) t[i, NR] = $i; tools = NF }
    END {
      for (i = 1; i <= tools; i++) {
        for (r = 1; r <= rounds; r++) v[r] = t[i, r]
        if (mib != "") {
          for (r = 1; r <= rounds; r++) v[r] = mib / t[i, r]
          printf "  %-24s %8.1f MiB/s (%.1f-%.1f)\n", name[i], median(v, rounds), low(v, rounds), high(v, rounds)
        } else {
          printf "  %-24s %8.3f s (%.3f-%.3f)\n", name[i], median(v, rounds), low(v, rounds), high(v, rounds)
        }
      }
      for (i = 2; i <= tools; i++) {
        for (r = 1; r <= rounds; r++) v[r] = (mib != "") ? t[i, r] / t[1, r] : t[1, r] / t[i, r]
        printf "  ratio %s / %s (%s): %.2f (%.2f-%.2f) over %d rounds\n", name[1], name[i],
          (mib != "") ? "throughput, higher is better" : "time, lower is better",
          median(v, rounds), low(v, rounds), high(v, rounds), rounds
      }
    }' "$table"
  rm -f "$table"
}
