# Two commands do all set-up: `make run` starts the app, `make test` runs the tests.
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
TEST_ENV = SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null

.PHONY: all deps build run test bench assets clean

all: build

deps:
	@bash scripts/install-deps

build: deps
	cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DBASALT_BUILD_TESTS=OFF $(CMAKE_FLAGS)
	cmake --build build/release -j $(JOBS) --target kelmor

# A window when a display exists, else headless.
run: build
	./build/release/kelmor $(ARGS)

test: deps
	cmake -S . -B build/asan -DCMAKE_BUILD_TYPE=Debug -DBASALT_SANITIZE=ON $(CMAKE_FLAGS)
	cmake --build build/asan -j $(JOBS)
	cd build/asan && $(TEST_ENV) ctest --output-on-failure -j $(JOBS)

bench: deps
	cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DBASALT_BUILD_BENCH=ON -DBASALT_BUILD_TESTS=OFF $(CMAKE_FLAGS)
	cmake --build build/bench -j $(JOBS) --target benchmarks
	@echo "benchmarks: build/bench/bench/bench_* (README: Benchmarks)"

assets: deps
	python3 tools/assets/generate.py

clean:
	rm -rf build
