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

/** The social networks to show, in the API's order, skipping empty addresses. */
export function socialLinks(socials: Readonly<Record<string, string>>): SocialLink[] {
  return Object.entries(socials)
    .map(([network, address]) => ({ network, address }))
    .filter((link) => link.address !== '');
}
