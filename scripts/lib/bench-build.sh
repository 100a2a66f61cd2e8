# Sourced by the benchmark scripts: installs the reference libraries and builds one benchmark
# program in the native Release tree build/bench. Usage: ostrel_bench_build TARGET
ostrel_bench_build() {
  bash scripts/setup.sh --bench
  mkdir -p build
  cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DOSTREL_BENCHMARKS=ON >build/bench.configure.log 2>&1 ||
    { cat build/bench.configure.log; exit 1; }
  cmake --build build/bench -j "${OSTREL_JOBS:-4}" --target "$1"
}
