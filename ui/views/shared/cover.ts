// The generated art of a project without a cover image.

/** n = (n * 31 + c) mod 2^32 over the seed's code points (high surrogate above U+FFFF). */
export function seedHash(seed: string): number {
  let n = 0;
  for (const ch of seed) {
    const cp = ch.codePointAt(0)!;
    const c = cp > 0xffff ? ch.charCodeAt(0) : cp;
    n = (Math.imul(n, 31) + c) >>> 0;
  }
  return n;
}

/** Where the placeholder's glow sits, in percent: x 20..79, y -39..79 (signed shift). */
export function glowCentre(seed: string): { x: number; y: number } {
  const n = seedHash(seed);
  return { x: 20 + (n % 60), y: 20 + (((n | 0) >> 3) % 60) };
}

/** First letters of the first two whitespace-separated words, upper-cased. */
export function initials(label: string): string {
  return label
    .split(/\s+/)
    .slice(0, 2)
    .map((word) => ([...word][0] ?? '').toUpperCase())
    .join('');
}

/** The inline background of the placeholder block. */
export function placeholderBackground(seed: string): string {
  const { x, y } = glowCentre(seed);
  return (
    `radial-gradient(circle at ${x}% ${y}%, color-mix(in oklab, var(--pt-accent) 55%, transparent), transparent 55%), ` +
    'radial-gradient(circle at 80% 90%, color-mix(in oklab, var(--pt-accent-alt) 40%, transparent), transparent 50%), ' +
    'var(--pt-elevated)'
  );
}
