// Finds a locator's elements inside the page, for the engines driven over
// WebDriver. The function below is sent to the page as source, so it uses
// nothing from this module's scope.
//
// A locator is a list of steps. A step that selects (css, role, label, text,
// placeholder) looks below every element the previous steps found (the
// document at first; text looks at those elements too); a filter (hasText,
// nth) narrows them. Roles and names
// follow the rules assistive technology uses, as far as this page needs:
// explicit roles, the implicit roles of the elements it uses, and names from
// aria-labelledby, aria-label, labels, alt text, content and title. Elements
// hidden from assistive technology are never found by role.

/**
 * @param {Array<Record<string, any>>} steps
 * @returns {Element[]}
 */
export function queryInPage(steps) {
  const squash = (text) => (text ?? '').replace(/\s+/g, ' ').trim();
  const textMatches = (actual, wanted, exact) => {
    if (wanted && typeof wanted === 'object') return new RegExp(wanted.source, wanted.flags).test(actual);
    return exact ? actual === squash(wanted) : actual.toLowerCase().includes(squash(wanted).toLowerCase());
  };
  const hiddenFromAssistiveTech = (el) =>
    !el.checkVisibility({ visibilityProperty: true }) || el.closest('[aria-hidden="true"]') !== null;

  const INPUT_ROLES = {
    checkbox: 'checkbox',
    radio: 'radio',
    button: 'button',
    submit: 'button',
    reset: 'button',
    image: 'button',
    range: 'slider',
    number: 'spinbutton',
    search: 'searchbox',
  };
  const TAG_ROLES = {
    BUTTON: 'button',
    NAV: 'navigation',
    MAIN: 'main',
    ASIDE: 'complementary',
    ARTICLE: 'article',
    UL: 'list',
    OL: 'list',
    MENU: 'list',
    LI: 'listitem',
    DIALOG: 'dialog',
    TABLE: 'table',
    TR: 'row',
    TD: 'cell',
    TH: 'columnheader',
    PROGRESS: 'progressbar',
    OUTPUT: 'status',
    HR: 'separator',
    FIELDSET: 'group',
    DETAILS: 'group',
    OPTION: 'option',
    TEXTAREA: 'textbox',
    P: 'paragraph',
    FIGURE: 'figure',
    DL: 'list',
  };
  const roleOf = (el) => {
    const explicit = squash(el.getAttribute('role')).split(' ')[0];
    if (explicit) return explicit;
    const tag = el.tagName;
    if (/^H[1-6]$/.test(tag)) return 'heading';
    if (tag === 'A' || tag === 'AREA') return el.hasAttribute('href') ? 'link' : null;
    if (tag === 'IMG') return el.getAttribute('alt') === '' ? 'presentation' : 'img';
    if (tag === 'INPUT') {
      const type = (el.getAttribute('type') ?? 'text').toLowerCase();
      if (type === 'hidden') return null;
      if (el.hasAttribute('list') && !INPUT_ROLES[type]) return 'combobox';
      return INPUT_ROLES[type] ?? 'textbox';
    }
    if (tag === 'SELECT') return el.multiple || el.size > 1 ? 'listbox' : 'combobox';
    if (tag === 'SECTION' || tag === 'FORM')
      return el.hasAttribute('aria-label') || el.hasAttribute('aria-labelledby')
        ? tag === 'FORM'
          ? 'form'
          : 'region'
        : null;
    if (tag === 'HEADER') return el.closest('article, aside, main, nav, section') ? null : 'banner';
    if (tag === 'FOOTER') return el.closest('article, aside, main, nav, section') ? null : 'contentinfo';
    return TAG_ROLES[tag] ?? null;
  };
  const NAMED_BY_CONTENT = new Set([
    'button',
    'cell',
    'checkbox',
    'columnheader',
    'gridcell',
    'heading',
    'link',
    'menuitem',
    'menuitemcheckbox',
    'menuitemradio',
    'option',
    'radio',
    'row',
    'rowheader',
    'switch',
    'tab',
    'tooltip',
    'treeitem',
  ]);
  const INLINE = new Set(['inline', 'contents']);

  /** The text a subtree contributes to a name. */
  const contentText = (el) => {
    let out = '';
    for (const node of el.childNodes) {
      if (node.nodeType === Node.TEXT_NODE) out += node.data;
      else if (node.nodeType === Node.ELEMENT_NODE && !hiddenFromAssistiveTech(node)) {
        const inner =
          node.getAttribute('aria-label')?.trim() ||
          (node.tagName === 'IMG' ? (node.getAttribute('alt') ?? '') : contentText(node));
        out += INLINE.has(getComputedStyle(node).display) ? inner : ` ${inner} `;
      }
    }
    return out;
  };
  const byIds = (ids) =>
    squash(
      ids
        .split(/\s+/)
        .map((id) => document.getElementById(id))
        .filter(Boolean)
        .map((ref) => ref.getAttribute('aria-label') || contentText(ref))
        .join(' '),
    );
  const labelsOf = (el) => [...(el.labels ?? [])].map((label) => squash(contentText(label))).filter(Boolean);

  const nameOf = (el, role) => {
    const labelledBy = el.getAttribute('aria-labelledby');
    if (labelledBy && byIds(labelledBy)) return byIds(labelledBy);
    const label = squash(el.getAttribute('aria-label'));
    if (label) return label;
    if (['INPUT', 'SELECT', 'TEXTAREA'].includes(el.tagName)) {
      const fromLabels = labelsOf(el).join(' ');
      if (fromLabels) return fromLabels;
      if (['button', 'submit', 'reset'].includes(el.type)) return squash(el.value);
    }
    if (el.tagName === 'IMG') return squash(el.getAttribute('alt') ?? el.getAttribute('title'));
    if (NAMED_BY_CONTENT.has(role)) {
      const content = squash(contentText(el));
      if (content) return content;
    }
    return squash(el.getAttribute('title') ?? el.getAttribute('placeholder'));
  };

  const below = (roots) => roots.flatMap((root) => [...root.querySelectorAll('*')]);
  const SKIPPED_TEXT = new Set(['SCRIPT', 'STYLE', 'NOSCRIPT', 'TEMPLATE', 'HEAD']);

  const select = {
    css: (roots, step) => roots.flatMap((root) => [...root.querySelectorAll(step.css)]),
    role: (roots, step) =>
      below(roots).filter((el) => {
        if (roleOf(el) !== step.role || hiddenFromAssistiveTech(el)) return false;
        if (step.level !== undefined && Number(el.getAttribute('aria-level') ?? el.tagName.slice(1)) !== step.level)
          return false;
        return step.name === undefined || textMatches(nameOf(el, step.role), step.name, step.exact);
      }),
    label: (roots, step) =>
      below(roots).filter((el) => {
        const names = [squash(el.getAttribute('aria-label')), ...labelsOf(el)];
        const labelledBy = el.getAttribute('aria-labelledby');
        if (labelledBy) names.push(byIds(labelledBy));
        return names.some((name) => name && textMatches(name, step.label, step.exact));
      }),
    placeholder: (roots, step) =>
      below(roots).filter(
        (el) =>
          el.hasAttribute('placeholder') &&
          textMatches(squash(el.getAttribute('placeholder')), step.placeholder, step.exact),
      ),
    text: (roots, step) => {
      // As in Playwright, an element the previous step found is itself found
      // when it is the innermost one holding the text.
      const elements = [...roots.filter((root) => root instanceof Element), ...below(roots)];
      const matching = elements.filter(
        (el) => !SKIPPED_TEXT.has(el.tagName) && textMatches(squash(el.textContent), step.text, step.exact),
      );
      // The innermost elements that hold the text, not every ancestor of them.
      return matching.filter((el) => ![...el.children].some((child) => matching.includes(child)));
    },
    hasText: (found, step) => found.filter((el) => textMatches(squash(el.textContent), step.hasText, false)),
    nth: (found, step) => {
      const el = step.nth < 0 ? found[found.length + step.nth] : found[step.nth];
      return el ? [el] : [];
    },
  };

  let found = [document.documentElement];
  let first = true;
  for (const step of steps) {
    const kind = Object.keys(select).find((k) => k in step);
    if (!kind) throw new Error(`unknown locator step ${JSON.stringify(step)}`);
    // The first selecting step looks at the whole document, the root included.
    const roots = first && kind !== 'hasText' && kind !== 'nth' ? [document] : found;
    found = select[kind](roots, step);
    first = false;
  }
  // In document order, once each.
  return [...new Set(found)].sort((a, b) => (a.compareDocumentPosition(b) & Node.DOCUMENT_POSITION_FOLLOWING ? -1 : 1));
}
