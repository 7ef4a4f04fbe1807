/** Status line after a successful Save & test. */
export const CONNECTED_TEXT = 'Connected ✓ — saved';
/** Status line after Reset. */
export const RESET_TEXT = 'Reset to default';

/** The status line for a failed test: the failure's message (may be empty). */
export function failureText(error: unknown): string {
  return error instanceof Error ? error.message : String(error ?? '');
}

/**
 * Hands out tickets so that only the newest of several overlapping tests may
 * set the status line. Without it a slow failure for a base that is no longer
 * stored could overwrite the result for the base now in force.
 */
export function createLatestGate() {
  let newest = 0;
  return {
    /** A new ticket; every earlier ticket stops being current. */
    take(): number {
      newest += 1;
      return newest;
    },
    /** Whether `ticket` is still the newest one handed out. */
    isCurrent(ticket: number): boolean {
      return ticket === newest;
    },
  };
}
