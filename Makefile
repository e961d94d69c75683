# Two commands do all set-up: `make run` starts the app, `make test` runs the tests.
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
TEST_ENV = SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null
# Ninja, when installed, builds a new folder: it compiles a program's files
# while the libraries below it are still being finished, and costs less time
# of its own than make. A folder keeps the generator it was made with. (Looked
# up when a recipe runs, so after `deps` has installed it.)
generator = $(if $(wildcard $(1)/CMakeCache.txt),,$(if $(shell command -v ninja 2>/dev/null),-G Ninja))
# $(call build_in,FOLDER,ARGS): cmake --build FOLDER ARGS. The compiler
# names a file by its path from the build folder (../../basalt/...), which
# an editor reading this output from the checkout's root cannot open; the
# lines make prints as it works in another folder tell it where the paths
# start, as they would around a recursive make.
define build_in
@echo "make: Entering directory '$(CURDIR)/$(1)'"
cmake --build $(1) $(2) || { echo "make: Leaving directory '$(CURDIR)/$(1)'"; exit 1; }
@echo "make: Leaving directory '$(CURDIR)/$(1)'"
endef

.PHONY: all deps build run test test-release test-tsan bench bench-compile assets clean

all: build

deps:
	@bash scripts/install-deps

build: deps
	cmake -S . -B build/release $(call generator,build/release) -DCMAKE_BUILD_TYPE=Release -DBASALT_BUILD_TESTS=OFF $(CMAKE_FLAGS)
	$(call build_in,build/release,-j $(JOBS) --target kelmor)

# A window when a display exists, else headless.
run: build
	./build/release/kelmor $(ARGS)

test: deps
	cmake -S . -B build/asan $(call generator,build/asan) -DCMAKE_BUILD_TYPE=Debug -DBASALT_SANITIZE=ON $(CMAKE_FLAGS)
	$(call build_in,build/asan,-j $(JOBS))
	cd build/asan && $(TEST_ENV) ctest --output-on-failure -j $(JOBS)

# The same tests in a Release build: faults that the sanitizers' padding and
# poisoning hide (a freed object's memory reused at once) show here. The
# public headers are compiled alone once, in the sanitizer build (`test`):
# not again here.
RELEASE_TESTS_FLAGS = -DCMAKE_BUILD_TYPE=Release -DBASALT_BUILD_TESTS=ON -DBASALT_CHECK_HEADERS_ALONE=OFF
test-release: deps
	cmake -S . -B build/release-tests $(call generator,build/release-tests) $(RELEASE_TESTS_FLAGS) $(CMAKE_FLAGS)
	$(call build_in,build/release-tests,-j $(JOBS))
	cd build/release-tests && $(TEST_ENV) ctest --output-on-failure -j $(JOBS)

# The test programs that start threads (sound loading, HTTP, the
# accelerometer receiver and its simulation, face analysis, the scheduler's
# hand-off, the loopback server, the file inflaters and the file utilities'
# name lookup on workers), under ThreadSanitizer. The sprites program (its pool
# test starts threads) is left out: its allocation counter needs the address
# sanitizer's allocator or the C library's, and under this sanitizer has
# neither.
TSAN_TESTS = application view audio network platform platform.without_backend proj.linux scheduler studio support app GUI_registration
TSAN_ENV = TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$(CURDIR)/tests/tsan.supp"
test-tsan: deps
	cmake -S . -B build/tsan $(call generator,build/tsan) -DCMAKE_BUILD_TYPE=Debug -DBASALT_TSAN=ON -DBASALT_CHECK_HEADERS_ALONE=OFF $(CMAKE_FLAGS)
	$(call build_in,build/tsan,-j $(JOBS) --target $(addprefix test_,$(subst .,_,$(TSAN_TESTS))))
	cd build/tsan && $(TEST_ENV) $(TSAN_ENV) ctest --output-on-failure -j $(JOBS) \
	    -R '^($(subst $(eval) ,|,$(TSAN_TESTS)))$$'

bench: deps
	cmake -S . -B build/bench $(call generator,build/bench) -DCMAKE_BUILD_TYPE=Release -DBASALT_BUILD_BENCH=ON -DBASALT_BUILD_TESTS=OFF $(CMAKE_FLAGS)
	$(call build_in,build/bench,-j $(JOBS) --target benchmarks)
	@echo "benchmarks: build/bench/bench/bench_* (README: Benchmarks)"

# The benchmarks compiled, not run (CI's check that they still build), in
# the Release test build's folder, whose libraries they link: only their
# own files are compiled. (They are left out of that folder's default
# build, so `make test-release` does not build them.)
bench-compile: deps
	cmake -S . -B build/release-tests $(call generator,build/release-tests) $(RELEASE_TESTS_FLAGS) -DBASALT_BUILD_BENCH=ON $(CMAKE_FLAGS)
	$(call build_in,build/release-tests,-j $(JOBS) --target benchmarks)

assets: deps
	python3 tools/assets/generate.py

clean:
	rm -rf build
