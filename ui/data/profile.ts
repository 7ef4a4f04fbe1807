// GET /profile: the owner's profile.
import { Endpoints } from './endpoints';
import { listOf, recordOf, scalarTextOrAbsent, scalarTextOrEmpty, stringOrAbsent } from './lenient';
import { useResource } from './loader';
import { readMediaRef } from './media';
import type { Profile } from './model';

/** Shown when the profile answer is not an object at all. */
export const UNREADABLE_PROFILE_TEXT = 'The API sent a profile this page could not read.';

/**
 * The profile from the decoded body; odd members give empty values. A body
 * that is no object at all throws UNREADABLE_PROFILE_TEXT: an empty profile
 * would hide that the answer was wrong.
 */
export function readProfile(body: unknown): Profile {
  const r = recordOf(body);
  if (r === undefined) throw new Error(UNREADABLE_PROFILE_TEXT);
  const cv = scalarTextOrAbsent(recordOf(r.resume)?.url);
  return {
    fullName: scalarTextOrEmpty(r.fullName),
    location: scalarTextOrEmpty(r.location),
    bio: stringOrAbsent(r.bio) ?? '',
    roles: listOf(r.roles).map(scalarTextOrEmpty),
    expertise: listOf(r.expertise).map(scalarTextOrEmpty),
    socials: Object.fromEntries(
      Object.entries(recordOf(r.socials) ?? {}).map(([name, v]) => [name, scalarTextOrEmpty(v)]),
    ),
    availableForWork: r.availableForWork === true,
    avatar: readMediaRef(r.avatar),
    resume: cv === undefined ? null : { url: cv },
  };
}

export const useProfile = () => useResource(Endpoints.profile, readProfile);
