// A project catalogue of any size for the search figure: the demo API's own
// projects repeated, each copy with an id, slug and numbered title of its own.
import { buildFixtures, coverTitles } from '../../tools/demo-api/fixtures.js';
import { buildMedia } from '../../tools/demo-api/media.js';

/** `count` project summaries as GET /projects lists them. */
export function manyProjects(origin, count) {
  const { projectSummaries } = buildFixtures({ origin, media: buildMedia(coverTitles()) });
  return Array.from({ length: count }, (_, i) => {
    const project = projectSummaries[i % projectSummaries.length];
    return { ...project, id: i + 1, slug: `${project.slug}-${i + 1}`, title: `${project.title} ${i + 1}` };
  });
}

/**
 * Whether the Projects view's search shows `project` for `text`: its title,
 * summary and technology names hold the text, ignoring case. The bench waits
 * for the grid to show this many cards, so a page that matched differently
 * would make the figure fail rather than time the wrong frame.
 */
export function searchShows(project, text) {
  const haystack = `${project.title} ${project.summary ?? ''} ${project.technologies.map((t) => t.name).join(' ')}`;
  return haystack.toLowerCase().includes(text.toLowerCase());
}
