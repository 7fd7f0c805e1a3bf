# ProseLoom: top-level commands. See README.md.
BUILD      ?= build
ASAN_BUILD ?= build-asan
JOBS       ?= 2
# Builds on this machine are serialised through one lock so parallel callers never overload it.
LOCK       := flock /tmp/proseloom-build.lock
CMAKE_GEN  := -G Ninja

.PHONY: deps configure build test test-asan test-asan-core demo screenshots run bench fuzz format format-check clean \
	package package-check install

deps:
	scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPROSELOOM_WERROR=ON >/dev/null

build: configure
	$(LOCK) cmake --build $(BUILD) -j$(JOBS)

# The commands below build only the targets they use (and what those need): a fresh clone's
# `make demo` builds the command line alone, not every window, test and benchmark.
test: configure
	$(LOCK) cmake --build $(BUILD) -j$(JOBS) --target proseloom-tests
	ctest --test-dir $(BUILD) --output-on-failure -j$(JOBS)

# The whole tree, window tests included, under ASan+UBSan with leak detection and the library's
# assertions (Debug); tests/gui/lsan.supp names the libraries whose one-off allocations live until
# exit. CI runs it after the tests.
test-asan: deps
	cmake -S . -B $(ASAN_BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DPROSELOOM_SANITIZE=ON -DPROSELOOM_WERROR=ON \
	  -DPROSELOOM_BENCH=OFF >/dev/null
	$(LOCK) cmake --build $(ASAN_BUILD) -j$(JOBS)
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/gui/lsan.supp:print_suppressions=0 \
	  ctest --test-dir $(ASAN_BUILD) --output-on-failure -j$(JOBS)

# Core and command line under ASan+UBSan with leak detection and the library's assertions (Debug);
# no Qt, so no suppressions are needed. A quicker check for work that does not touch the windows.
test-asan-core: deps
	cmake -S . -B build-asan-core $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DPROSELOOM_SANITIZE=ON \
	  -DPROSELOOM_WERROR=ON -DPROSELOOM_GUI=OFF -DPROSELOOM_BENCH=OFF >/dev/null
	$(LOCK) cmake --build build-asan-core -j$(JOBS)
	ctest --test-dir build-asan-core --output-on-failure -j$(JOBS)

demo: configure
	$(LOCK) cmake --build $(BUILD) -j$(JOBS) --target proseloom-cli
	scripts/demo $(BUILD)

# A PNG of every tab, window and panel page, offscreen on a fresh demo data folder, in screenshots/.
screenshots: configure
	$(LOCK) cmake --build $(BUILD) -j$(JOBS) --target proseloom-cli proseloom-screenshots
	scripts/screenshots $(BUILD)

run: configure
	$(LOCK) cmake --build $(BUILD) -j$(JOBS) --target proseloom
	$(BUILD)/src/gui/proseloom

# The Debian package of both programs (CPack) in build/package/; package-check unpacks it into a
# scratch root, runs the programs from there and runs lintian on it.
package: configure
	$(LOCK) cmake --build $(BUILD) -j$(JOBS) --target proseloom proseloom-cli proseloom-data
	cd $(BUILD) && cpack --config CPackConfig.cmake >/dev/null
	@ls $(BUILD)/package/*.deb

package-check:
	scripts/package-check $(BUILD)

# Installs into PREFIX (default /usr/local); DESTDIR works as usual.
PREFIX ?= /usr/local
install: configure
	$(LOCK) cmake --build $(BUILD) -j$(JOBS) --target proseloom proseloom-cli proseloom-data
	cmake --install $(BUILD) --prefix "$(PREFIX)"

bench: build
	scripts/bench $(BUILD)

fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B build-fuzz $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DPROSELOOM_FUZZ=ON -DPROSELOOM_GUI=OFF -DPROSELOOM_BENCH=OFF >/dev/null
	$(LOCK) cmake --build build-fuzz -j$(JOBS) --target fuzz_read_text
	build-fuzz/fuzz/fuzz_read_text -max_total_time=$${FUZZ_SECONDS:-60} -rss_limit_mb=4096

# Every tracked C++ file in the project's clang-format style; format-check changes nothing.
SOURCES = $$(git ls-files '*.cpp' '*.h')
format: deps
	clang-format -i $(SOURCES)

format-check: deps
	clang-format --dry-run --Werror $(SOURCES)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) build-asan-core build-fuzz
