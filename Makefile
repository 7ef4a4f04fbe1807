# Two commands matter on a fresh Debian 12 machine (as root): `make run` and
# `make test`. Both install what is missing first.
SHELL := /bin/bash
.DEFAULT_GOAL := build

NODE_STAMP := node_modules/.package-lock.json
# The TypeScript side that Prettier keeps formatted: the page, its build
# configuration and its step in tools/page-build, the browser tests, the demo API
# and the benchmarks' scripts.
PRETTIER_FILES = $$(git ls-files 'ui/*.ts' 'ui/*.tsx' 'ui/*.css' '*.config.ts' 'e2e/*.mjs' 'e2e/*.ts' \
  'tools/*.js' 'tools/*.mjs' 'tools/*.ts' 'bench/*.js' 'bench/*.mjs' 'host/src/core/*.js' 'host/src/core/*.d.ts' 'host/src/core/*.json')

.PHONY: deps build package run test test-under-load test-host test-ui test-e2e test-webkit test-package test-fuzz fuzz format lint bench bench-check clean

deps: $(NODE_STAMP)
	@bash scripts/install-deps

# npm ci only when the lock file changed since the last install.
$(NODE_STAMP): package-lock.json package.json
	@bash scripts/install-deps
	npm ci --no-audit --no-fund
	@touch $@

# The release page stays in its build tree; dist/ points at it for people who
# look there.
build: deps
	cmake --preset release
	cmake --build --preset release
	@if [ -e dist ] && [ ! -L dist ]; then rm -rf dist; fi
	ln -sfn build/release/dist dist

# The Debian package of the release flavour, in build/package/.
package: build
	cpack --preset release

run: deps
	cmake --preset demo
	cmake --build --preset demo
	bash scripts/run-app build/demo/arinvesk-portfolio-desktop

# Nothing the tests start may outlive them (scripts/no-leftovers).
test: deps
	cmake --preset debug
	cmake --build --preset debug
	scripts/no-leftovers $(MAKE) --no-print-directory test-host test-ui test-e2e test-package test-fuzz

# `make test` while stress-ng keeps both cores busy.
test-under-load: deps
	bash scripts/test-under-load

test-host:
	ctest --preset debug

test-ui:
	npx vitest run

test-e2e:
	node e2e/run.mjs

# The same browser suites in the real host (WebKitGTK), driven over WebDriver,
# on a display and a session bus of their own.
test-webkit:
	host/tests/integration/run-contained dbus-run-session -- \
	  host/tests/integration/test-display node e2e/run.mjs --engine=webkit

# The package's program starts offline, on a loopback of its own: the release
# page would otherwise reach for the public API.
test-package: package
	host/tests/integration/private-loopback host/tests/integration/run-contained \
	  dbus-run-session -- host/tests/integration/test-display python3 packaging/tests/package_test.py build/package

# Every fuzz target for 15 s over its seed corpus: a crash found once stays found.
test-fuzz:
	FUZZ_SECONDS=15 bash scripts/fuzz

# Every fuzz target for FUZZ_SECONDS (default 60).
fuzz: deps
	bash scripts/fuzz

format:
	clang-format -i $$(git ls-files 'host/*.cc' 'host/*.h' 'bench/*.cc')
	npx prettier --log-level warn --write $(PRETTIER_FILES)

lint:
	clang-format --dry-run --Werror $$(git ls-files 'host/*.cc' 'host/*.h' 'bench/*.cc')
	run-clang-tidy -quiet -p build/debug $$(git ls-files 'host/src/*.cc') >/dev/null
	npx tsc --noEmit
	npx tsc --noEmit -p tsconfig.scripts.json
	npx prettier --log-level warn --check $(PRETTIER_FILES)
	npx eslint ui
	pyflakes3 $$(git ls-files '*.py')

bench: deps
	@scripts/no-leftovers bash bench/run

bench-check:
	@node bench/check.mjs

clean:
	rm -rf build dist
