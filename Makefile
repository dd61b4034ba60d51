# SPDX-License-Identifier: MIT
# The project's entry points. `make run` and `make test` do the whole set-up on a fresh Debian
# machine: install missing packages, configure, build, then run.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
FUZZ_SECONDS ?= 60
SOURCES = $(shell git ls-files '*.cpp' '*.h' 2>/dev/null)
# CI builds (CI=true) hold every warning of the project's own code as an error; users' builds
# only show them.
WERROR = -DFILEWARD_WERROR=$(if $(filter true,$(CI)),ON,OFF)

.PHONY: all deps build run test check check-asan check-tsan check-format check-fuzz format bench fuzz deb clean

all: build

deps:
	@tools/install-deps

build: deps
	cmake --preset default $(WERROR)
	cmake --build --preset default -j $(JOBS)

# On a desktop the window, on a terminal the terminal view (the program chooses them itself);
# with neither, one scan that prints its summary. Status 4 (changes found) is a result, no error.
run: build
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ] || { [ -t 0 ] && [ -t 1 ]; }; then \
	  build/app/fileward; else build/app/fileward --scan; fi; status=$$?; \
	  [ $$status -eq 0 ] || [ $$status -eq 4 ] || exit $$status

test: build
	ctest --preset default -j $(JOBS)

check: check-asan check-tsan check-format check-fuzz

check-asan: deps
	cmake --preset asan $(WERROR)
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

check-tsan: deps
	cmake --preset tsan $(WERROR)
	cmake --build --preset tsan -j $(JOBS)
	ctest --preset tsan -j $(JOBS)

# The format check also holds the checks named in .clang-tidy (braces around every statement body,
# bugprone-*, performance-*, cert-*, as errors) over every tracked .cpp file, and through them the
# project's own headers. clang-tidy reads a compile database configured, not built, in
# $(TIDY_DIR), with the tests, benchmarks and fuzzer in it so that every file has its real flags.
TIDY_DIR ?= build-tidy
check-format: deps
	@clang-format --dry-run --Werror $(SOURCES) && echo "Formatting: clean"
	@cmake -S . -B $(TIDY_DIR) -DCMAKE_BUILD_TYPE=Debug -DCMAKE_EXPORT_COMPILE_COMMANDS=ON \
	  -DFILEWARD_BUILD_TESTS=ON -DFILEWARD_BUILD_BENCH=ON -DFILEWARD_BUILD_FUZZ=ON > /dev/null
	@git ls-files -z '*.cpp' | xargs -0 -P $(JOBS) -n 2 clang-tidy -p $(TIDY_DIR) --quiet \
	  --warnings-as-errors='*' > $(TIDY_DIR)/clang-tidy.log 2>&1; status=$$?; \
	  grep -v -e 'warnings\? generated\.$$' -e '^Suppressed ' -e '^Use -header-filter' $(TIDY_DIR)/clang-tidy.log; \
	  [ $$status -eq 0 ] && echo "clang-tidy: clean"

format: deps
	clang-format -i $(SOURCES)

# The fuzzers, built with clang with libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer,
# each run for FUZZ_SECONDS: the index file fuzzer, from a seed corpus of small index files the
# library makes itself, then the configuration fuzzer (profile, drives.ini, command line), from
# the shipped profile and drive map and a command line.
FUZZ_FLAGS = -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
FUZZ_RUN = -max_total_time=$(FUZZ_SECONDS) -timeout=5 -rss_limit_mb=2048 -print_final_stats=1
fuzz: deps
	cmake -S . -B build-fuzz -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFILEWARD_BUILD_TESTS=OFF -DFILEWARD_BUILD_FUZZ=ON -DFILEWARD_INDEX_ONLY=ON \
	  "-DCMAKE_C_FLAGS=$(FUZZ_FLAGS)" "-DCMAKE_CXX_FLAGS=$(FUZZ_FLAGS)" \
	  "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined"
	cmake --build build-fuzz --target index_fuzz index_fuzz_corpus config_fuzz -j $(JOBS)
	rm -rf build-fuzz/seeds build-fuzz/config-seeds
	mkdir -p build-fuzz/seeds build-fuzz/corpus build-fuzz/config-seeds build-fuzz/config-corpus
	build-fuzz/tests/fuzz/index_fuzz_corpus build-fuzz/seeds
	build-fuzz/tests/fuzz/index_fuzz $(FUZZ_RUN) build-fuzz/corpus build-fuzz/seeds
	cp packaging/etc/profile.ini packaging/etc/drives.ini build-fuzz/config-seeds/
	printf -- '--scan\0-C\0work\0--json\0-\0--drives\0C=/usr/bin,d=lib/\0--extensions\0EXE,SO*' \
	  > build-fuzz/config-seeds/command-line
	build-fuzz/tests/fuzz/config_fuzz $(FUZZ_RUN) build-fuzz/config-corpus build-fuzz/config-seeds

check-fuzz:
	$(MAKE) fuzz FUZZ_SECONDS=60

# The benchmarks also need the programs they compare with (tools/debian-packages-bench.txt).
bench: deps
	@tools/install-deps tools/debian-packages-bench.txt
	cmake --preset bench $(WERROR)
	cmake --build --preset bench -j $(JOBS)
	@for b in $$(find build-bench/bench -maxdepth 2 -type f -name "bench_*" -perm -u+x | sort); do \
	  [ -x "$$b" ] || continue; echo "== $$b"; "$$b" || exit 1; \
	done

# The Debian packages: build-deb/fileward_<version>_<arch>.deb (the program) and
# fileward-gui_<version>_<arch>.deb (its window), with their -dbgsym packages, checked with lintian
# and by the package tests. Installs only what the package build and its tests need
# (tools/debian-packages-deb.txt).
deb:
	@tools/install-deps tools/debian-packages-deb.txt
	JOBS=$(JOBS) packaging/build-deb

clean:
	rm -rf build build-asan build-tsan build-bench build-fuzz build-deb
