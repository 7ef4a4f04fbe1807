// The icons the page draws, from lucide's set.
//
// lucide's components work out each icon's attributes (default attributes,
// stroke width, class names, the view box) again on every render, through two
// components. In the desktop engine, whose script runs in the interpreter,
// that is about a third of a millisecond an icon, and a view of download rows
// draws dozens of them; the sidebar's draw again on every change of view.
// Here lucide draws each icon once, the first time it is needed, and every
// use after that stamps the same markup: one element whose attributes are
// lucide's, holding a copy of the paths of that first drawing. Copying the
// nodes is cheaper than parsing the markup again for every use, and a view
// of download rows stamps two dozen icons as it opens.
import { h, render, type FunctionComponent } from 'preact';
import * as lucide from 'lucide-preact';
import type { LucideIcon } from 'lucide-preact';

/** An icon that takes the classes it adds to lucide's own; every other attribute is lucide's. */
export type Icon = FunctionComponent<{ class?: string }>;

interface Drawn {
  /** The svg element's attributes, in lucide's order; its class is lucide's: "lucide lucide-download". */
  attributes: Record<string, string>;
  /** The paths and shapes inside the svg element, which each use copies. */
  shapes: DocumentFragment;
}

// Draws the icon with lucide into an element outside the document and keeps
// a copy of its attributes and shapes. They come from the icon data compiled
// into the page, never from outside input.
function draw(icon: LucideIcon): Drawn {
  const holder = document.createElement('div');
  render(h(icon, {}), holder);
  const svg = holder.firstElementChild;
  if (!svg) throw new Error('lucide drew no icon');
  const attributes: Record<string, string> = {};
  for (const { name, value } of Array.from(svg.attributes)) attributes[name] = value;
  const shapes = document.createDocumentFragment();
  for (const shape of Array.from(svg.childNodes)) shapes.append(shape.cloneNode(true));
  render(null, holder);
  return { attributes, shapes };
}

function stamped(icon: LucideIcon): Icon {
  let drawn: Drawn | undefined;
  // Called with each new svg element as it is mounted: the render leaves the
  // element's children alone (it gives it none), so the copy stays for the
  // element's life, through changes of class.
  const addShapes = (svg: SVGSVGElement | null) => {
    if (svg && drawn && !svg.hasChildNodes()) svg.append(drawn.shapes.cloneNode(true));
  };
  const Stamped: Icon = ({ class: extra }) => {
    drawn ??= draw(icon);
    return h('svg', {
      ...drawn.attributes,
      class: extra ? `${drawn.attributes.class} ${extra}` : drawn.attributes.class,
      ref: addShapes,
    });
  };
  Stamped.displayName = icon.displayName;
  return Stamped;
}

export const AppWindow = stamped(lucide.AppWindow);
export const Apple = stamped(lucide.Apple);
export const ArrowUpRight = stamped(lucide.ArrowUpRight);
export const Briefcase = stamped(lucide.Briefcase);
export const Check = stamped(lucide.Check);
export const CircleCheck = stamped(lucide.CircleCheck);
export const Copy = stamped(lucide.Copy);
export const Cpu = stamped(lucide.Cpu);
export const Download = stamped(lucide.Download);
export const ExternalLink = stamped(lucide.ExternalLink);
export const FileDown = stamped(lucide.FileDown);
export const FileText = stamped(lucide.FileText);
export const FolderKanban = stamped(lucide.FolderKanban);
export const FolderOpen = stamped(lucide.FolderOpen);
export const LayoutDashboard = stamped(lucide.LayoutDashboard);
export const LoaderCircle = stamped(lucide.LoaderCircle);
export const Mail = stamped(lucide.Mail);
export const Monitor = stamped(lucide.Monitor);
export const Moon = stamped(lucide.Moon);
export const RefreshCw = stamped(lucide.RefreshCw);
export const Search = stamped(lucide.Search);
export const Settings = stamped(lucide.Settings);
export const Smartphone = stamped(lucide.Smartphone);
export const Sparkles = stamped(lucide.Sparkles);
export const Sun = stamped(lucide.Sun);
export const Terminal = stamped(lucide.Terminal);
export const TriangleAlert = stamped(lucide.TriangleAlert);
export const User = stamped(lucide.User);
export const X = stamped(lucide.X);
