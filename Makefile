# Thin wrapper around the CMake presets.
JOBS ?= $(shell nproc)
# No "Entering directory" lines from the makes that CMake runs.
MAKEFLAGS += --no-print-directory

.PHONY: deps run test build release bench format clean screenshots

deps:
	@bash scripts/install-deps.sh

release: deps
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS)

# Builds only the program (no benchmarks, no tests) and starts it.
run: deps
	@cmake --preset release -DVORTAN_BUILD_BENCH=OFF >/dev/null
	@cmake --build --preset release -j $(JOBS) --target vortan
	@./build/release/vortan $(ARGS)

# The README's pictures, from replay snapshots of the program.
screenshots: deps
	@cmake --preset release -DVORTAN_BUILD_BENCH=OFF >/dev/null
	@cmake --build --preset release -j $(JOBS) --target vortan
	@bash scripts/make-screenshots.sh build/release/vortan

build: deps
	cmake --preset asan-ubsan >/dev/null
	cmake --build --preset asan-ubsan -j $(JOBS)

test: build
	JOBS=$(JOBS) bash scripts/check-sources.sh
	ctest --preset asan-ubsan -j $(JOBS)

bench: release
	cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DVORTAN_BUILD_TESTS=OFF >/dev/null
	cmake --build build/bench -j $(JOBS)
	for b in build/bench/bench/bench_*; do $$b; done
	bash bench/sweep_throughput.sh build/bench/vortan
	bash bench/time_full_model.sh build/bench/vortan

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf build
