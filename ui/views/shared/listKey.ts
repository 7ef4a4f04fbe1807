import type { Identifier } from '../../data/model';

/** A list key for a record: its `id` when it has one, else its position. */
export function keyOf(record: { id?: Identifier }, index: number): string {
  return record.id === undefined ? `#${index}` : `${record.id}`;
}
