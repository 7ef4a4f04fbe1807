/// <reference types="vitest/config" />
import { defineConfig } from 'vite';
import preact from '@preact/preset-vite';
import tailwindcss from '@tailwindcss/vite';

// The host compiles whatever lands in the output folder into its executable,
// so the build must produce exactly index.html, one script and one style sheet.
const DEFAULT_API_BASE = process.env.PAGE_API_BASE || 'https://arinvesk.dev/api/v1';

export default defineConfig({
  root: 'ui',
  publicDir: false,
  plugins: [preact(), tailwindcss()],
  define: {
    __DEFAULT_API_BASE__: JSON.stringify(DEFAULT_API_BASE),
  },
  server: { host: 'localhost', port: 1420, strictPort: true },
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
    include: ['ui/**/*.test.{ts,tsx}', 'tools/**/*.test.{ts,mjs}'],
    environment: 'happy-dom',
    // A cap for a loaded machine, not a speed check: no test is about time.
    testTimeout: 60_000,
    hookTimeout: 60_000,
  },
});
