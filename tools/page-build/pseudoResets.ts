// A rule such as `*, ::before, ::after { box-sizing: border-box }` (the
// style reset's idiom) gives every element of the page a ::before and an
// ::after style of its own. The engine then works out both for each element it
// styles, though none of them draws anything: in the host that was about half
// of the styling when a search shows eighty project cards again. Each
// pseudo-element the page draws is styled by the rule that gives it its
// content, so the universal rules can keep to the elements.
import { transform, type DeclarationBlock, type Selector } from 'lightningcss';

const GENERATED = new Set(['before', 'after']);

const isUniversal = (selector: Selector) => selector.length === 1 && selector[0].type === 'universal';

/** `::before`, `*::after`: a generated box of any element at all. */
function isAnyElementsGeneratedBox(selector: Selector): boolean {
  const rest = selector[0]?.type === 'universal' ? selector.slice(1) : selector;
  return rest.length === 1 && rest[0].type === 'pseudo-element' && GENERATED.has(rest[0].kind);
}

/** Whether a declaration block sets `content`, which makes a box where there was none. */
function setsContent(block: DeclarationBlock | undefined): boolean {
  const all = [...(block?.declarations ?? []), ...(block?.importantDeclarations ?? [])];
  return all.some((d) => (d.property === 'custom' ? d.value.name : d.property) === 'content');
}

/**
 * The style sheet with ::before and ::after taken out of every selector list
 * that also holds `*` alone, unless the rule sets `content`. The sheet comes
 * back as the parser writes it for current engines (without the prefixes and
 * fallbacks they no longer need), so a build runs this before its minifier
 * writes the sheet for the build's targets.
 */
export function withoutUniversalPseudoResets(css: string, filename = 'style.css'): string {
  // The selectors to drop from the style rule being visited: the visitor
  // enters a rule, then its own selectors, then any rule nested in it. (Handing
  // a whole rule back to the parser loses its var() references, so the rule is
  // left as it is and only its selectors are visited.)
  let dropped = new Set<string>();
  const { code } = transform({
    filename,
    code: Buffer.from(css),
    visitor: {
      Rule: {
        style(rule) {
          const { selectors, declarations } = rule.value;
          const resets = selectors.some(isUniversal) && !setsContent(declarations);
          dropped = new Set(resets ? selectors.filter(isAnyElementsGeneratedBox).map((s) => JSON.stringify(s)) : []);
        },
      },
      Selector(selector) {
        if (dropped.has(JSON.stringify(selector))) return [];
      },
    },
  });
  return code.toString();
}
