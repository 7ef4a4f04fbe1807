// Makes the probed page: a copy of a built page folder whose index page loads
// probe.js (a classic script, so it runs before the page's module script).
//
// node bench/probe/assemble.mjs PAGE_DIR OUT_DIR
import { cpSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

const [page, out] = process.argv.slice(2);
if (!page || !out) throw new Error('usage: assemble.mjs PAGE_DIR OUT_DIR');

const index = readFileSync(join(page, 'index.html'), 'utf8');
if (!index.includes('<head>')) throw new Error(`${page}/index.html has no <head>`);
rmSync(out, { recursive: true, force: true });
cpSync(page, out, { recursive: true });
cpSync(new URL('./probe.js', import.meta.url), join(out, 'probe.js'));
writeFileSync(join(out, 'index.html'), index.replace('<head>', '<head>\n    <script src="/probe.js"></script>'));
