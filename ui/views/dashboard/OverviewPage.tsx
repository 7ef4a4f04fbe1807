import { ArrowUpRight } from '../shared/icons';
import type { Profile } from '../../data/model';
import { useProfile } from '../../data/profile';
import { useServices } from '../../data/services';
import { keyOf } from '../shared/listKey';
import { PageHeader } from '../shared/PageHeader';
import { StatePanel } from '../shared/StatePanel';
import { openExternal } from '../shared/openExternal';
import { cleanText } from '../shared/text';
import { safeMediaSrc } from '../shared/safeUrl';
import { bioParagraphs, socialLinks } from './overviewModel';

function Avatar({ profile }: { profile: Profile }) {
  const src = safeMediaSrc(profile.avatar?.url);
  if (src) return <img src={src} alt="" class="size-16 shrink-0 rounded-2xl object-cover" />;
  return (
    <div class="flex size-16 shrink-0 items-center justify-center rounded-2xl bg-elevated text-xl font-semibold">
      AV
    </div>
  );
}

function ProfileCard({ profile }: { profile: Profile }) {
  return (
    <div class="card min-w-0 p-8">
      <div class="flex items-center gap-4">
        <Avatar profile={profile} />
        <div class="min-w-0">
          <p class="text-xl font-semibold">{profile.fullName}</p>
          <p class="text-sm text-muted">{profile.location}</p>
        </div>
      </div>
      {bioParagraphs(cleanText(profile.bio)).map((text, i) => (
        <p key={i} class="mt-5 leading-relaxed text-muted">
          {text}
        </p>
      ))}
      <div class="mt-6 flex flex-wrap gap-2">
        {socialLinks(profile.socials).map(({ network, address }) => (
          <button key={network} type="button" class="btn-secondary capitalize" onClick={() => openExternal(address)}>
            {network}
            <ArrowUpRight class="size-3.5" />
          </button>
        ))}
      </div>
    </div>
  );
}

function ProfileFacts({ profile }: { profile: Profile }) {
  return (
    <div class="flex min-w-0 flex-col gap-4">
      <div class="card p-6">
        <p class="eyebrow mb-3">Roles</p>
        {profile.roles.map((role, i) => (
          <p key={i} class="py-1 text-lg tracking-tight">
            {role}
          </p>
        ))}
      </div>
      <div class="card p-6">
        <p class="eyebrow mb-3">Also</p>
        <ul class="flex flex-wrap gap-1.5">
          {profile.expertise.map((item, i) => (
            <li key={i} class="rounded-full bg-elevated px-2.5 py-1 text-xs text-muted">
              {item}
            </li>
          ))}
        </ul>
      </div>
    </div>
  );
}

/** The owner's profile in full, with the services offered. */
export function OverviewPage() {
  const profile = useProfile();
  const services = useServices();
  return (
    <>
      <PageHeader eyebrow="Portfolio overview" title="About Arin" />
      <StatePanel state={profile}>
        {(p) => (
          <div class="grid grid-cols-[1.4fr_1fr] gap-6">
            <ProfileCard profile={p} />
            <ProfileFacts profile={p} />
          </div>
        )}
      </StatePanel>
      <h2 class="mt-10 mb-4 text-2xl font-semibold tracking-tight">Services</h2>
      <StatePanel state={services}>
        {(list) => (
          <div class="grid grid-cols-2 gap-3">
            {list.map((s, i) => (
              <div key={keyOf(s, i)} class="card p-5">
                <h3 class="font-medium">{s.title}</h3>
                <p class="mt-1 text-sm text-muted">{s.summary}</p>
              </div>
            ))}
          </div>
        )}
      </StatePanel>
    </>
  );
}
