import { useProfile } from '../../data/profile';

// The header renders again on every change of view; one formatter serves
// them all, where toLocaleDateString would build a new one each time.
let longDate: Intl.DateTimeFormat | undefined;

/** The owner's name and the date atop every printed view; never on screen. */
export function PrintHeader() {
  const name = useProfile().data?.fullName;
  return (
    <header class="mb-6 hidden justify-between border-b pb-2 print:flex">
      <b>{name}</b>
      <time>{(longDate ??= new Intl.DateTimeFormat(undefined, { dateStyle: 'long' })).format(new Date())}</time>
    </header>
  );
}
