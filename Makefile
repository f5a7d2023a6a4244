# The two commands users run: `make run` and `make test`. Both install what is missing first.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: run test build build-test soak lint bench assets-sheet assets-manifest install package windows web serve-web bench-web clean

build:
	@bash scripts/setup.sh run
	cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DMW_TESTS=OFF
	cmake --build build -j $(JOBS)

run: build
	./build/marlo-and-wren

# The test build uses clang (for the libFuzzer targets) with ASan and UBSan; clang is looked up
# only after the set-up has installed it.
build-test:
	@bash scripts/setup.sh test
	cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DMW_SANITIZE=ON \
	  -DCMAKE_C_COMPILER=$$(command -v clang || echo cc) \
	  -DCMAKE_CXX_COMPILER=$$(command -v clang++ || echo c++)
	cmake --build build-test -j $(JOBS)

# The tests that build the game again (the package, the Release check) take JOBS from the
# environment too.
test: build-test
	cd build-test && JOBS=$(JOBS) ctest --output-on-failure -j $(JOBS)

# The long soak: 200 000 frames of the real game under the sanitizers (the test runs 20 000).
soak: build-test
	cd build-test && MW_SOAK_FRAMES=200000 SDL_AUDIODRIVER=dummy ./tests/soak/soak_test

# clang-format in check mode and clang-tidy (on the test build's compile_commands.json) over the
# sources of src, tools and tests; a clean tree reports nothing.
LINT_SOURCES = $(shell git ls-files 'src/*.cpp' 'src/*.h' 'tools/*.cpp' 'tools/*.h' 'tests/*.cpp' 'tests/*.h')
lint: build-test
	@clang-format --dry-run -Werror $(LINT_SOURCES)
	@run-clang-tidy -quiet -p build-test -j $(JOBS) $(filter %.cpp,$(LINT_SOURCES)) > build-test/lint.log 2>&1 \
	  || { grep -E 'warning:|error:' build-test/lint.log | sort -u; exit 1; }

bench:
	@bash scripts/setup.sh test
	cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DMW_TESTS=OFF
	cmake --build build -j $(JOBS) --target benchmarks
	./build/bench/frame_benchmark
	./build/bench/startup_benchmark
	for size in 1280x960 3840x2160; do \
	  ./build/bench/display_benchmark ./build/marlo-and-wren ./build/bench/bare_present ./build/bench/libpresent_trace.so --runs 5 --size $$size || exit 1; \
	done

# `make install PREFIX=/usr/local DESTDIR=`: the game, its data, icons, menu entry and manual page.
PREFIX ?= /usr/local
install: build
	DESTDIR="$(DESTDIR)" cmake --install build --prefix "$(PREFIX)"

# The Debian package, in a build folder of its own with Debian's hardening flags; the .deb is
# left there. Its files are dated SOURCE_DATE_EPOCH, the last commit's time unless it is given,
# and CPack runs under umask 022 (it gives the folders it makes and the archive's members the
# umask's permissions), so that two builds of one commit give the same bytes.
PACKAGE_BUILD ?= build-package
BUILDFLAG = $$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get $(1))
SOURCE_DATE_EPOCH ?= $(shell git log -1 --format=%ct 2>/dev/null)
package:
	@bash scripts/setup.sh package
	CFLAGS="$(call BUILDFLAG,CFLAGS) $(call BUILDFLAG,CPPFLAGS)" \
	CXXFLAGS="$(call BUILDFLAG,CXXFLAGS) $(call BUILDFLAG,CPPFLAGS)" \
	LDFLAGS="$(call BUILDFLAG,LDFLAGS)" \
	  cmake -S . -B "$(PACKAGE_BUILD)" -DCMAKE_BUILD_TYPE=Release -DMW_TESTS=OFF
	cmake --build "$(PACKAGE_BUILD)" -j $(JOBS)
	cd "$(PACKAGE_BUILD)" && umask 022 && $(if $(SOURCE_DATE_EPOCH),SOURCE_DATE_EPOCH=$(SOURCE_DATE_EPOCH)) cpack

# The game for the browser, in build-web/ (index.html and what it loads), and a look at it on
# this machine alone.
web:
	@bash scripts/web.sh build-web $(JOBS) build

serve-web: web
	node packaging/web/serve.cjs build-web 8000

# The browser's start-up in headless Chromium, and the download's size.
bench-web:
	@bash scripts/web.sh build-web $(JOBS) build test
	NODE_PATH=build-web/driver/node_modules node bench/web_startup.cjs build-web build

# The Windows build, cross-built with mingw-w64: build-windows/ holds marlo-and-wren.exe, the zip
# and the installer. The pictures and sounds are the host generator's, from build/.
windows:
	@bash scripts/setup.sh windows
	cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DMW_TESTS=OFF
	cmake --build build -j $(JOBS) --target assets windows-patches
	bash scripts/windows-build.sh build build-windows $(JOBS) -DMW_TESTS=OFF

assets-sheet: build
	cmake --build build --target assets-sheet

# Writes tools/assets/assets.sha256 anew from the generator's output; run it, and commit the
# manifest, when the art or the sounds are meant to change.
assets-manifest:
	@bash scripts/setup.sh run
	cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DMW_TESTS=OFF
	cmake --build build -j $(JOBS) --target assets-manifest

clean:
	rm -rf build build-test build-package build-windows build-web
