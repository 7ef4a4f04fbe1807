import { recordOf, scalarTextOrEmpty } from '../../data/lenient';

/**
 * Biography paragraphs: split at runs of two or more line feeds. A single
 * line feed stays inside its paragraph; an empty biography gives one empty
 * paragraph.
 */
export function bioParagraphs(cleanedBio: string): string[] {
  return cleanedBio.split(/\n{2,}/);
}

export interface SocialLink {
  network: string;
  address: string;
}

/** The social networks to show, in the API's order, skipping empty or odd addresses. */
export function socialLinks(socials: unknown): SocialLink[] {
  return Object.entries(recordOf(socials) ?? {})
    .map(([network, address]) => ({ network, address: scalarTextOrEmpty(address) }))
    .filter((link) => link.address !== '');
}
