# Entry points: `make test` sets everything up on a fresh Debian 12 machine and runs every test;
# `make run` builds and starts the game; `make bench` runs the benchmarks.
BUILD ?= build
BUILD_TYPE ?= RelWithDebInfo
SANITIZE ?= OFF
JOBS ?= $(shell nproc)

.PHONY: deps configure build test run bench sanitize clean

deps:
	./tools/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DOSTRAVEL_SANITIZE=$(SANITIZE)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	xvfb-run -a -s "-screen 0 1280x1024x24" env SDL_VIDEODRIVER=x11 \
	  ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

sanitize:
	$(MAKE) test BUILD=build-sanitize SANITIZE=ON BUILD_TYPE=Debug

run: build
	@echo "The game itself is not built yet: this checkout holds the run-time layer and the foundation."

# Every benchmark is an executable named *_bench in $(BUILD)/bench; each runs there in turn.
bench: build
	cd $(BUILD)/bench && for b in $$(ls *_bench | sort); do echo "== $$b"; ./$$b || exit 1; done

clean:
	rm -rf $(BUILD) build-sanitize
