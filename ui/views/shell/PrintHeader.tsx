import { useProfile } from '../../data/profile';

/** The owner's name and the date atop every printed view; never on screen. */
export function PrintHeader() {
  const name = useProfile().data?.fullName;
  return (
    <header class="mb-6 hidden justify-between border-b pb-2 print:flex">
      <b>{name}</b>
      <time>{new Date().toLocaleDateString(undefined, { dateStyle: 'long' })}</time>
    </header>
  );
}
