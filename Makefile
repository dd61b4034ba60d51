# The project's entry points. `make run` and `make test` do the whole set-up on a fresh Debian
# machine: install missing packages, configure, build, then run.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
FUZZ_SECONDS ?= 60
SOURCES = $(shell git ls-files '*.cpp' '*.h' 2>/dev/null)

.PHONY: all deps build run test check check-asan check-tsan check-format format bench clean

all: build

deps:
	@tools/install-deps

build: deps
	cmake --preset default
	cmake --build --preset default -j $(JOBS)

run: build
	@if [ -x build/app/fileward ]; then \
	  build/app/fileward; \
	else \
	  echo "The program fileward is not built yet: only the libraries and their tests exist."; \
	fi

test: build
	ctest --preset default -j $(JOBS)

check: check-asan check-tsan check-format

check-asan: deps
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

check-tsan: deps
	cmake --preset tsan
	cmake --build --preset tsan -j $(JOBS)
	ctest --preset tsan -j $(JOBS)

check-format:
	@clang-format --dry-run --Werror $(SOURCES) && echo "Formatting: clean"

format:
	clang-format -i $(SOURCES)

bench: deps
	cmake --preset bench
	cmake --build --preset bench -j $(JOBS)
	@for b in $$(find build-bench/bench -maxdepth 2 -type f -name "bench_*" -perm -u+x | sort); do \
	  [ -x "$$b" ] || continue; echo "== $$b"; "$$b" || exit 1; \
	done

clean:
	rm -rf build build-asan build-tsan build-bench
