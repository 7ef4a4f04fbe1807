// GET /services: what the owner offers.
import { Endpoints } from './endpoints';
import { identifierOf, listOf, recordOf, scalarTextOrEmpty } from './lenient';
import { useResource } from './loader';
import type { Service } from './model';

export function readService(value: unknown): Service {
  const r = recordOf(value) ?? {};
  return { id: identifierOf(r.id), title: scalarTextOrEmpty(r.title), summary: scalarTextOrEmpty(r.summary) };
}

/** The services; a body that is no list gives none. */
export const useServices = () => useResource(Endpoints.services, (body) => listOf(body).map(readService));
