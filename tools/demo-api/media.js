// The files the demo serves under /files/: covers, gallery shots, the avatar,
// the CV and the release downloads. Sizes and SHA-256 sums in the fixtures are
// computed from these exact bytes.
import { createHash } from 'node:crypto';
import { pdf, png, seededBytes, tarGz, zip } from './binary.js';

const PALETTES = [
  ['#ff4d8d', '#3cc8e0'],
  ['#7c5cff', '#22d3a6'],
  ['#f59e0b', '#ef4444'],
  ['#0ea5e9', '#a3e635'],
];

function escapeXml(text) {
  return text.replace(/[<>&"']/g, (c) => `&#${c.charCodeAt(0)};`);
}

/** A 16:10 SVG cover with the project's title. */
function coverSvg(title, index) {
  const [from, to] = PALETTES[index % PALETTES.length];
  return Buffer.from(
    `<svg xmlns="http://www.w3.org/2000/svg" width="800" height="500" viewBox="0 0 800 500">` +
      `<defs><linearGradient id="g" x1="0" y1="0" x2="1" y2="1">` +
      `<stop offset="0" stop-color="${from}"/><stop offset="1" stop-color="${to}"/></linearGradient></defs>` +
      `<rect width="800" height="500" fill="#121214"/>` +
      `<circle cx="${180 + index * 47}" cy="${140 + index * 23}" r="260" fill="url(#g)" opacity="0.55"/>` +
      `<rect x="60" y="330" width="680" height="110" rx="18" fill="#0b0b0c" opacity="0.7"/>` +
      `<text x="90" y="400" font-family="Georgia, serif" font-style="italic" font-size="44" fill="#f1ece4">${escapeXml(title)}</text>` +
      `</svg>`,
  );
}

/** A small PNG "screenshot": a window frame over a gradient. */
function screenshotPng(seed) {
  const [from, to] = PALETTES[seed % PALETTES.length].map((hex) =>
    [1, 3, 5].map((i) => parseInt(hex.slice(i, i + 2), 16)),
  );
  const w = 160;
  const h = 100;
  return png(w, h, (x, y) => {
    const inFrame = x > 12 && x < w - 12 && y > 14 && y < h - 10;
    const titleBar = inFrame && y < 24;
    if (titleBar) return [38, 38, 42, 255];
    if (inFrame) return [18 + ((x * 3 + seed) % 12), 18, 20, 255];
    const t = (x + y) / (w + h);
    return from.map((v, i) => Math.round(v + (to[i] - v) * t)).concat(255);
  });
}

function avatarPng() {
  const size = 96;
  return png(size, size, (x, y) => {
    const dx = x - size / 2;
    const dy = y - size / 2.4;
    const head = dx * dx + dy * dy < 18 * 18;
    const body = y > 62 && Math.abs(dx) < 34 - (y - 62) * -0.4;
    if (head || body) return [241, 236, 228, 255];
    const t = (x + y) / (2 * size);
    return [Math.round(255 - 195 * t), Math.round(77 + 123 * t), Math.round(141 + 83 * t), 255];
  });
}

function file(data, type, downloadName) {
  return {
    data,
    type,
    downloadName,
    size: data.length,
    sha256: createHash('sha256').update(data).digest('hex'),
  };
}

/**
 * Builds every served file. `coverTitles` maps a cover name to the title it
 * shows. Returns a Map from the path under /files/ to
 * { data, type, size, sha256, downloadName? }.
 */
export function buildMedia(coverTitles) {
  const files = new Map();
  Object.entries(coverTitles).forEach(([name, title], i) => {
    files.set(`covers/${name}.svg`, file(coverSvg(title, i), 'image/svg+xml'));
  });
  for (let i = 1; i <= 6; i++) {
    files.set(`gallery/shot-${i}.png`, file(screenshotPng(i), 'image/png'));
  }
  files.set('avatar.png', file(avatarPng(), 'image/png'));
  files.set(
    'arin-vesk-cv.pdf',
    file(
      pdf([
        'Arin Vesk - Curriculum Vitae',
        'Product engineer: Flutter, desktop and web platforms.',
        'Lisbon, Portugal - hello@arinvesk.dev',
      ]),
      'application/pdf',
      'arin-vesk-cv.pdf',
    ),
  );

  const readme = (name) => Buffer.from(`${name}\nDemo build served by the local portfolio API.\n`);
  const releases = {
    'tidepool-2.4.0.apk': [
      zip([
        { name: 'AndroidManifest.xml', data: readme('Tidepool 2.4.0') },
        { name: 'classes.dex', data: seededBytes(24_000, 11) },
      ]),
      'application/vnd.android.package-archive',
    ],
    'tidepool-2.3.1.apk': [
      zip([
        { name: 'AndroidManifest.xml', data: readme('Tidepool 2.3.1') },
        { name: 'classes.dex', data: seededBytes(21_500, 12) },
      ]),
      'application/vnd.android.package-archive',
    ],
    'ledgerline-1.8.0-x86_64.tar.gz': [
      tarGz([
        { name: 'ledgerline/README', data: readme('Ledgerline 1.8.0') },
        { name: 'ledgerline/ledgerline', data: seededBytes(40_000, 21), mode: 0o755 },
      ]),
      'application/gzip',
    ],
    'ledgerline-1.8.0-setup.exe': [seededBytes(1_048_576, 22), 'application/vnd.microsoft.portable-executable'],
    'ledgerline-1.8.0.dmg': [seededBytes(1_048_575, 23), 'application/x-apple-diskimage'],
    'fieldnotes-0.9.2.apk': [
      zip([
        { name: 'AndroidManifest.xml', data: readme('Fieldnotes 0.9.2') },
        { name: 'classes.dex', data: seededBytes(15_000, 31) },
      ]),
      'application/vnd.android.package-archive',
    ],
    'quay-3.1.0-linux.tar.gz': [
      tarGz([
        { name: 'quay/README', data: readme('Quay 3.1.0') },
        { name: 'quay/quay', data: seededBytes(9_000, 41), mode: 0o755 },
      ]),
      'application/gzip',
    ],
    'quay-3.1.0-chromeos.zip': [
      zip([{ name: 'quay/README', data: readme('Quay 3.1.0 for ChromeOS') }]),
      'application/zip',
    ],
  };
  for (const [name, [data, type]] of Object.entries(releases)) {
    files.set(`releases/${name}`, file(data, type, name));
  }
  return files;
}
