import type { Profile } from '../../data/model';

/** The dashboard's opening block, built from the owner's profile. */
export function Hero({ profile }: { profile: Profile }) {
  const availability = profile.availableForWork ? 'Available for new projects' : 'Currently booked';
  return (
    <section class="relative overflow-hidden rounded-3xl border bg-surface p-10">
      <div aria-hidden="true" class="pointer-events-none absolute -top-72 -right-72 size-176 glow" />
      <div class="relative">
        <p class="eyebrow">{`${availability} · ${profile.location}`}</p>
        <h1 class="mt-4 text-5xl leading-[1.05] font-semibold tracking-tight">
          I Design &amp; Build
          <br />
          <span class="bg-linear-to-r from-accent to-accent-alt bg-clip-text font-display font-normal text-transparent italic">
            Digital Experiences.
          </span>
        </h1>
        <p class="mt-4 max-w-xl text-muted">{profile.roles.join(' · ')}</p>
      </div>
    </section>
  );
}
