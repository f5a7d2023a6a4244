# The two commands users run: `make run` and `make test`. Both install what is missing first.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
TEST_CXX := $(shell command -v clang++ 2>/dev/null || echo c++)
TEST_CC := $(shell command -v clang 2>/dev/null || echo cc)

.PHONY: run test build build-test setup bench assets-sheet clean

setup:
	@bash scripts/setup.sh

build: setup
	cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
	cmake --build build -j $(JOBS)

run: build
	./build/marlo-and-wren

# The test build uses clang (for the libFuzzer targets) with ASan and UBSan.
build-test: setup
	cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DMW_SANITIZE=ON \
	  -DCMAKE_C_COMPILER=$(TEST_CC) -DCMAKE_CXX_COMPILER=$(TEST_CXX)
	cmake --build build-test -j $(JOBS)

test: build-test
	cd build-test && ctest --output-on-failure -j $(JOBS)

bench: build
	cmake --build build -j $(JOBS) --target benchmarks
	./build/bench/frame_benchmark
	./build/bench/startup_benchmark

assets-sheet: build
	cmake --build build --target assets-sheet

clean:
	rm -rf build build-test
