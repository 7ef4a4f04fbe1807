/// <reference types="vitest/config" />
import { defineConfig, type Plugin } from 'vite';
import preact from '@preact/preset-vite';
import tailwindcss from '@tailwindcss/vite';
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { withoutUniversalPseudoResets } from './tools/page-build/pseudoResets.ts';

// The host compiles whatever lands in the output folder into its executable,
// so the build must produce exactly index.html, one script and one style sheet.

// The product's facts: the build tree's copy when the host's build runs this
// one (PRODUCT_FACTS, with that tree's API base), product.json otherwise.
interface ProductFacts {
  title: string;
  apiBase: string;
  devPort: number;
}
const FACTS_FILE = process.env.PRODUCT_FACTS || fileURLToPath(new URL('./product.json', import.meta.url));
const facts = JSON.parse(readFileSync(FACTS_FILE, 'utf8')) as ProductFacts;
const DEFAULT_API_BASE = process.env.PAGE_API_BASE || facts.apiBase;

// index.html names the facts it shows as %PRODUCT_TITLE%; the text is
// escaped for HTML.
function productFactsInHtml(): Plugin {
  const escaped = facts.title.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
  return {
    name: 'product-facts-in-html',
    transformIndexHtml: (html) => html.replaceAll('%PRODUCT_TITLE%', escaped),
  };
}

// The built style sheet's universal rules style elements only, not a ::before
// and an ::after of each one (see tools/page-build/pseudoResets.ts). It runs
// on what the style sheet's compiler makes of ui/styles, before the build
// minifies it for its targets.
function universalRulesForElementsOnly(): Plugin {
  return {
    name: 'universal-rules-for-elements-only',
    apply: 'build',
    enforce: 'pre',
    transform: {
      filter: { id: /\.css$/ },
      handler: (code, id) => ({ code: withoutUniversalPseudoResets(code, id), map: null }),
    },
  };
}

export default defineConfig({
  root: 'ui',
  publicDir: false,
  plugins: [preact(), tailwindcss(), productFactsInHtml(), universalRulesForElementsOnly()],
  define: {
    __DEFAULT_API_BASE__: JSON.stringify(DEFAULT_API_BASE),
  },
  server: { host: 'localhost', port: facts.devPort, strictPort: true },
  build: {
    outDir: process.env.PAGE_OUT_DIR || '../dist',
    emptyOutDir: true,
    assetsDir: 'assets',
    assetsInlineLimit: 0,
    cssCodeSplit: false,
    modulePreload: { polyfill: false },
    reportCompressedSize: false,
    target: 'es2022',
    rolldownOptions: {
      output: { assetFileNames: 'assets/index-[hash][extname]' },
    },
  },
  test: {
    root: '.',
    include: ['ui/**/*.test.{ts,tsx}', 'tools/**/*.test.{ts,mjs}', 'bench/**/*.test.mjs'],
    environment: 'happy-dom',
    setupFiles: ['ui/testSetup.ts'],
    // A cap for a loaded machine, not a speed check: no test is about time.
    testTimeout: 60_000,
    hookTimeout: 60_000,
  },
});
