// The engine finds a font for each text face (family stack, size, weight,
// style, figure and letter spacing) the first time it lays out text in it,
// and keeps it. In the desktop host that lookup costs milliseconds for every
// family of the stack it tries, so a view shown for the first time waited
// tens of milliseconds on faces the start-up view had not used. Once start-up
// is over, the page lays out one word in each face its views use, one face
// per task, so that a click on the sidebar never waits for more than one face.
import TEXT_FACES from './textFaces.json';

/** Every face the views draw text in, as inline style text; a test keeps it in step with the views. */
export const WARMED_FACES: readonly string[] = TEXT_FACES;

/** After the start-up view has drawn its data, on a machine that is not slow. */
export const WARM_START_MS = 1500;
/** Between two faces: time for input and frames to run first. */
export const WARM_GAP_MS = 32;

/**
 * Lays out a word in each of `faces` in turn, inside a box that takes no
 * space, is never painted and is hidden from assistive technology, then
 * removes the box. The first face waits WARM_START_MS, each next one
 * WARM_GAP_MS.
 */
export function warmTextFaces(doc: Document = document, faces: readonly string[] = WARMED_FACES): void {
  const box = doc.createElement('div');
  box.setAttribute('aria-hidden', 'true');
  box.style.cssText =
    'position:absolute;top:0;left:0;width:0;height:0;overflow:hidden;visibility:hidden;contain:strict';
  let next = 0;
  const step = () => {
    if (next === faces.length) {
      box.remove();
      return;
    }
    if (!box.isConnected) doc.body.append(box);
    const word = doc.createElement('span');
    word.style.cssText = faces[next];
    word.textContent = 'Ag';
    box.append(word);
    next += 1;
    // Layout is what finds the font: ask for it now rather than at the next frame.
    void word.offsetWidth;
    setTimeout(step, WARM_GAP_MS);
  };
  setTimeout(step, WARM_START_MS);
}
