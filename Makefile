# Thin wrapper around the CMake presets.
JOBS ?= $(shell nproc)

.PHONY: deps run test build release bench format clean

deps:
	bash scripts/install-deps.sh

release: deps
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS)

run: release
	./build/release/vortan $(ARGS)

build: deps
	cmake --preset asan-ubsan >/dev/null
	cmake --build --preset asan-ubsan -j $(JOBS)

test: build
	bash scripts/check-sources.sh
	ctest --preset asan-ubsan -j $(JOBS)

bench: release
	cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DVORTAN_BUILD_TESTS=OFF >/dev/null
	cmake --build build/bench -j $(JOBS)
	for b in build/bench/bench/bench_*; do $$b; done
	bash bench/sweep_throughput.sh build/bench/vortan

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf build
