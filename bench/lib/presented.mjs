// When the probe's timed frames reached the screen: the lines that
// bench/frame_watch/frame_watch.cc notes, matched to the samples the probe
// reports. A sample names its frame by
// the tag the probe gave it (`frameTag`, 1 to TAGS, in turn) and the instant
// of that frame's animation callback (`frameWallMs`); it started at
// `startWallMs` (all wall-clock ms).

/** The probe's tags repeat every TAGS frames. */
export const TAGS = 6;
// The watcher reads the screen once a damage has arrived, and drawing can
// come meanwhile: what it reads may be a later frame, which shows the sample's
// too. Further than this, a tag could be a frame of the round before.
const LATER_FRAMES = 2;
// performance.now() may be coarsened to a millisecond, so the page's instants
// can be up to that much early.
const COARSENING_MS = 1;

/** frame_watch's lines "<wall-clock ms> <tag>" as [{ atMs, tag }], in order; other lines are skipped. */
export function parseFrames(text) {
  const frames = [];
  for (const line of text.split('\n')) {
    const match = /^(\d+(?:\.\d+)?) ([1-6])$/.exec(line.trim());
    if (match) frames.push({ atMs: Number(match[1]), tag: Number(match[2]) });
  }
  return frames;
}

/**
 * The wall-clock instant at which the sample's frame was on the screen: the
 * first noted frame from the frame's animation callback on whose tag is the
 * frame's or one of the next LATER_FRAMES; null when none has been noted.
 */
export function presentedAtMs(sample, frames) {
  const shows = (tag) => (((tag - sample.frameTag) % TAGS) + TAGS) % TAGS <= LATER_FRAMES;
  const frame = frames.find((f) => f.atMs >= sample.frameWallMs - COARSENING_MS && shows(f.tag));
  return frame ? frame.atMs : null;
}

/**
 * The samples, each with `presentedMs`: from its start to its frame on the
 * screen, or null where that frame has not been noted.
 */
export function withPresented(samples, frames) {
  return samples.map((sample) => {
    const at = presentedAtMs(sample, frames);
    return { ...sample, presentedMs: at === null ? null : at - sample.startWallMs };
  });
}
