// The requests of one view in progress, counted for the part of the page that
// shows the view: the shell keeps the previous view on screen while the next
// one's first answers are on their way.
import { createContext } from 'preact';

/** Told when one of the view's requests leaves, and again when it has settled (either way). */
export interface LoadTracker {
  begin(): void;
  end(): void;
}

/** The tracker of the view around a component; null outside any. */
export const LoadTrackerContext = createContext<LoadTracker | null>(null);
