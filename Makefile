# Entry points: `make test` sets everything up on a fresh Debian 12 machine and runs every test;
# `make run` builds and starts the game; `make bench` runs the benchmarks.
BUILD ?= build
BUILD_TYPE ?= RelWithDebInfo
SANITIZE ?= OFF
JOBS ?= $(shell nproc)

.PHONY: deps configure build test e2e run bench sanitize clean assets

deps:
	./tools/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DOSTRAVEL_SANITIZE=$(SANITIZE)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	./tools/with-test-display.sh ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	$(MAKE) e2e

# The end-to-end test: the real game under its own X server, driven by real mouse and key events.
# Each run has its own folder $(BUILD)/e2e/run-<date>-<time>/; a failing step keeps its scratch folder
# (screenshots, logs) there until it is removed by hand, later runs leave it alone.
e2e: build
	/usr/bin/python3 tests/e2e/run_e2e.py --build $(BUILD)

# Redraws the sprite sheets and the title image (and config/assets.xml), the fonts and the sounds.
# Their outputs are committed, so building, running and testing need no generation.
assets: deps
	/usr/bin/python3 tools/assets/gen_sprites.py
	/usr/bin/python3 tools/assets/gen_fonts.py
	/usr/bin/python3 tools/assets/gen_sounds.py

sanitize:
	$(MAKE) test BUILD=build-sanitize SANITIZE=ON BUILD_TYPE=Debug

# The game runs in $(BUILD)/run, next to its executable, with links to the assets and a copy of the
# settings made once, so that settings, savegames, logs and screenshots stay out of the checkout.
run: build
	mkdir -p $(BUILD)/run/config
	ln -sfn $(CURDIR)/assets $(BUILD)/run/assets
	ln -sf $(CURDIR)/config/assets.xml $(BUILD)/run/config/assets.xml
	test -f $(BUILD)/run/config/settings.xml || cp config/settings.xml $(BUILD)/run/config/settings.xml
	$(BUILD)/run/ostravel

# Every program in bench/ runs in turn and prints its figures.
bench: build
	./tools/with-test-display.sh cmake --build $(BUILD) --target bench

clean:
	rm -rf $(BUILD) build-sanitize
