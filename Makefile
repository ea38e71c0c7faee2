# Entry points. Each installs what it needs first (scripts/setup), then builds.
PRESET ?= release
BUILD  := build/$(PRESET)
JOBS   ?= $(shell nproc)

# A plain `make install` installs for the current user. Packagers set PREFIX (and DESTDIR):
# the plug-ins then go below PREFIX/lib, the programs into PREFIX/bin, the desktop entry, the
# icons and the manual pages below PREFIX/share.
ifeq ($(origin PREFIX),undefined)
PREFIX  := $(HOME)/.local
VSTDIR  ?= $(HOME)/.vst
VST3DIR ?= $(HOME)/.vst3
LV2DIR  ?= $(HOME)/.lv2
VST3PRESETDIR ?= $(HOME)/.vst3/presets
else
VSTDIR  ?= $(PREFIX)/lib/vst
VST3DIR ?= $(PREFIX)/lib/vst3
LV2DIR  ?= $(PREFIX)/lib/lv2
VST3PRESETDIR ?= $(PREFIX)/share/vst3/presets
endif
BINDIR  ?= $(PREFIX)/bin
DATADIR ?= $(PREFIX)/share

.PHONY: all setup configure build demo test bench bench-peers bench-profile dist install deb deb-test docs windows windows-x64 windows-x86 clean \
        test-asan test-tsan torture torture-short fuzz

all: build

setup:
	./scripts/setup

configure: setup
	@if [ ! -f $(BUILD)/build.ninja ]; then cmake --preset $(PRESET); fi

build: configure
	cmake --build $(BUILD) -j $(JOBS)

demo: configure
	cmake --build $(BUILD) -j $(JOBS) --target fretwerk-render fretwerk-demo-check
	./scripts/demo $(BUILD)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# Benchmarks: the format comparison joins in when the build has the plug-in targets (building
# it builds the VST2 library and the VST3 bundle it loads), the peer comparison when
# scripts/setup-bench has installed its packages; bench-peers installs them and runs only the
# comparison. Whether the build has the format target is asked when the build command runs
# ($$), after the step below has configured again where needed.
BENCH_TARGETS = fretwerk_bench \
    $$(ninja -C $(BUILD) -t targets all 2>/dev/null | grep -q '^fretwerk_formats:' && echo fretwerk_formats) \
    $(shell pkg-config --exists lilv-0 2>/dev/null && echo fretwerk_peers Fretwerk_LV2)

# A build configured before the peer packages were installed, or before the format benchmark
# existed, does not know their targets yet: configure it again first.
bench: configure
	@targets=$$(ninja -C $(BUILD) -t targets all 2>/dev/null); \
	if { pkg-config --exists lilv-0 2>/dev/null && ! echo "$$targets" | grep -q '^fretwerk_peers:'; } \
	   || { echo "$$targets" | grep -q '^Fretwerk_VST3:' && ! echo "$$targets" | grep -q '^fretwerk_formats:'; }; then \
	    cmake $(BUILD) >/dev/null; fi
	cmake --build $(BUILD) -j $(JOBS) --target $(BENCH_TARGETS)
	./scripts/bench $(BUILD) all

bench-peers: configure
	./scripts/setup-bench
	cmake $(BUILD) >/dev/null
	cmake --build $(BUILD) -j $(JOBS) --target fretwerk_peers Fretwerk_LV2
	./scripts/bench $(BUILD) peers

# Instructions per block by function for each way the format bench reaches the plug-in
# (callgrind; scripts/setup-profile installs valgrind). PROFILE_CHAIN=default profiles the
# default chain instead of the idle instance.
PROFILE_CHAIN ?= idle
bench-profile: configure
	./scripts/setup-profile
	@if ! ninja -C $(BUILD) -t targets all 2>/dev/null | grep -q '^fretwerk_formats:'; then cmake $(BUILD) >/dev/null; fi
	cmake --build $(BUILD) -j $(JOBS) --target fretwerk_formats
	./scripts/profile-formats $(BUILD) $(PROFILE_CHAIN)

# The unit suite under the address, leak and undefined-behaviour sanitizers.
test-asan: setup
	@if [ ! -f build/asan/build.ninja ]; then cmake --preset asan; fi
	cmake --build build/asan -j $(JOBS) --target fretwerk_tests
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	    build/asan/tests/fretwerk_tests

# Audio, automation, presets, state and learn all at once, under the thread sanitizer.
STRESS_SECONDS ?= 5
test-tsan: setup
	@if [ ! -f build/tsan/build.ninja ]; then cmake --preset tsan; fi
	cmake --build build/tsan -j $(JOBS) --target fretwerk_stress
	FRETWERK_STRESS_SECONDS=$(STRESS_SECONDS) ./scripts/run-tsan build/tsan/tests/fretwerk_stress

# Every gadget at every rate, block size and control corner; torture-short is the CI pass.
torture: configure
	cmake --build $(BUILD) -j $(JOBS) --target fretwerk_torture
	FRETWERK_TORTURE=full $(BUILD)/tests/fretwerk_torture

torture-short: configure
	cmake --build $(BUILD) -j $(JOBS) --target fretwerk_torture
	$(BUILD)/tests/fretwerk_torture

# Each libFuzzer target for FUZZ_SECONDS, from the committed seed corpus.
FUZZ_SECONDS ?= 60
FUZZ_TARGETS := state presets process numbers
fuzz:
	./scripts/setup-fuzz
	@if [ ! -f build/fuzz/build.ninja ]; then cmake --preset fuzz; fi
	cmake --build build/fuzz -j $(JOBS) $(addprefix --target fuzz_,$(FUZZ_TARGETS))
	./scripts/fuzz build/fuzz $(FUZZ_SECONDS) $(FUZZ_TARGETS)

dist: build
	./scripts/dist $(BUILD)

install: dist
	install -d "$(DESTDIR)$(VSTDIR)" "$(DESTDIR)$(VST3DIR)" "$(DESTDIR)$(LV2DIR)" "$(DESTDIR)$(BINDIR)"
	install -m 755 dist/vst/Fretwerk.so "$(DESTDIR)$(VSTDIR)/Fretwerk.so"
	rm -rf "$(DESTDIR)$(VST3DIR)/Fretwerk.vst3" "$(DESTDIR)$(LV2DIR)/Fretwerk.lv2"
	cp -R dist/vst3/Fretwerk.vst3 "$(DESTDIR)$(VST3DIR)/"
	cp -R dist/lv2/Fretwerk.lv2 "$(DESTDIR)$(LV2DIR)/"
	install -m 755 dist/bin/Fretwerk dist/bin/fretwerk-render "$(DESTDIR)$(BINDIR)/"
	@# The VST3 preset files where VST3 hosts look for a maker's presets; files of the same
	@# name are replaced, presets saved there by a host stay.
	@if [ -d dist/vst3-presets/Velmora/Fretwerk ]; then \
	    install -d "$(DESTDIR)$(VST3PRESETDIR)/Velmora/Fretwerk" && \
	    cp -R dist/vst3-presets/Velmora/Fretwerk/. "$(DESTDIR)$(VST3PRESETDIR)/Velmora/Fretwerk/" && \
	    echo "install: VST3 presets -> $(DESTDIR)$(VST3PRESETDIR)/Velmora/Fretwerk"; \
	fi
	@# The VST2 library's presets, as dist laid them out beside it (the bundles hold their own).
	@if [ -d dist/vst/Fretwerk/Presets ]; then \
	    install -d "$(DESTDIR)$(VSTDIR)/Fretwerk/Presets" && \
	    cp -R dist/vst/Fretwerk/Presets/. "$(DESTDIR)$(VSTDIR)/Fretwerk/Presets/" && \
	    echo "install: presets -> $(DESTDIR)$(VSTDIR)/Fretwerk/Presets"; \
	fi
	@# The desktop entry, the icons and the manual pages (applications/, icons/hicolor/,
	@# man/man1/), where desktops and man look below the prefix. The standalone program fills
	@# its preset library itself, on its first start.
	install -d "$(DESTDIR)$(DATADIR)"
	cp -R dist/share/. "$(DESTDIR)$(DATADIR)/"

# The Debian package dist/fretwerk_<version>_<arch>.deb: what `make install PREFIX=/usr` puts
# in place, assembled with dpkg's tools and checked with lintian (scripts/deb says why not with
# debhelper). deb-test installs it on this machine, uses it and removes it again: only for a
# throw-away machine, so it asks for CI=1 or FRETWERK_DEB_TEST=1 (scripts/test-deb).
DEBWORK := build/deb
deb:
	./scripts/setup-deb
	rm -rf $(DEBWORK)
	$(MAKE) --no-print-directory install PREFIX=/usr DESTDIR=$(CURDIR)/$(DEBWORK)/debian/fretwerk
	./scripts/deb $(DEBWORK)

deb-test: deb
	./scripts/test-deb dist/fretwerk_*.deb $(BUILD)

# Screenshots, measured responses and sound examples under docs/ (their output is committed).
docs: configure
	./scripts/setup-docs
	./scripts/make-docs $(BUILD)

# The Windows plug-ins, cross-compiled and then tested under Wine: the VST3 bundle and the VST2
# DLL of each width, dist/windows/x64/{Fretwerk.vst3,Fretwerk64.dll} and
# dist/windows/x86/{Fretwerk.vst3,Fretwerk.dll}.
# `make windows` builds and tests both, one after the other (they share the fetched sources
# and the Wine prefix); `make windows-x64` or `make windows-x86` builds just one.
windows:
	$(MAKE) windows-x64
	$(MAKE) windows-x86

windows-x64 windows-x86: windows-%:
	./scripts/setup-windows
	JOBS=$(JOBS) ./scripts/build-windows $*
	./scripts/test-windows $*

clean:
	rm -rf build dist out
