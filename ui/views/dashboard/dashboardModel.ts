import type { Category, ProjectSummary, Release } from '../../data/model';
import { cleanText } from '../shared/text';

/** How many notes code units the latest-release line shows at most. */
export const NOTES_EXCERPT_UNITS = 80;

/**
 * The first `max` UTF-16 code units of `text`. When the cut would fall between
 * the two halves of a surrogate pair, it moves before the pair, so the line
 * never ends in half a character.
 */
export function cutCodeUnits(text: string, max: number): string {
  if (text.length <= max) return text;
  let end = max;
  const last = text.charCodeAt(end - 1);
  if (end > 0 && last >= 0xd800 && last <= 0xdbff) end -= 1;
  return text.slice(0, end);
}

/** Categories that hold at least one project. */
export function countFilledCategories(categories: readonly Category[]): number {
  return categories.filter((c) => c.projectCount > 0).length;
}

/** The first `max` projects marked featured, in list order. */
export function pickFeatured(items: readonly ProjectSummary[], max = 3): ProjectSummary[] {
  return items.filter((p) => p.featured === true).slice(0, max);
}

/** The latest-release sentence for the first release of the list; a release without its project leaves the title out. */
export function latestReleaseLine(release: Release): string {
  const notes = cutCodeUnits(cleanText(release.releaseNotes), NOTES_EXCERPT_UNITS);
  return `Latest release: ${release.project?.title ?? ''} v${release.version} — ${notes}`;
}
