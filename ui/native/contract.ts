/**
 * The command names, event names and texts the page shares with the host,
 * read from the one file both sides build from. The host's header is written
 * from the same file, so neither side can rename one alone.
 */
import contract from '../../host/src/core/bridge_contract.json';

export const COMMANDS = contract.commands;
export const EVENTS = contract.events;
export const TEXTS = contract.texts;

/** The URL schemes (as `URL.protocol` spells them, "https:") the host opens outside the page. */
export const OPENABLE_SCHEMES: ReadonlySet<string> = new Set(
  contract.openablePrefixes.map((prefix) => prefix.slice(0, prefix.indexOf(':') + 1)),
);
