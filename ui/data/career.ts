// GET /skills, /experience and /education: the career records.
import { Endpoints } from './endpoints';
import { identifierOf, listOf, numberOf, recordOf, scalarTextOrAbsent, scalarTextOrEmpty } from './lenient';
import { useResource } from './loader';
import type { EducationEntry, ExperienceEntry, Skill } from './model';

export function readSkill(value: unknown): Skill {
  const r = recordOf(value) ?? {};
  return {
    id: identifierOf(r.id),
    name: scalarTextOrEmpty(r.name),
    group: scalarTextOrEmpty(r.group),
    level: numberOf(r.level),
  };
}

export function readExperienceEntry(value: unknown): ExperienceEntry {
  const r = recordOf(value) ?? {};
  return {
    id: identifierOf(r.id),
    company: scalarTextOrEmpty(r.company),
    title: scalarTextOrEmpty(r.title),
    startDate: scalarTextOrAbsent(r.startDate),
    endDate: scalarTextOrAbsent(r.endDate),
    isCurrent: r.isCurrent === true,
    description: scalarTextOrAbsent(r.description),
    highlights: listOf(r.highlights).map(scalarTextOrEmpty),
  };
}

export function readEducationEntry(value: unknown): EducationEntry {
  const r = recordOf(value) ?? {};
  return {
    id: identifierOf(r.id),
    degree: scalarTextOrEmpty(r.degree),
    field: scalarTextOrAbsent(r.field),
    institution: scalarTextOrEmpty(r.institution),
    location: scalarTextOrAbsent(r.location),
    startDate: scalarTextOrAbsent(r.startDate),
    endDate: scalarTextOrAbsent(r.endDate),
    grade: scalarTextOrAbsent(r.grade),
  };
}

/** Each list: a body that is no list gives no entries. */
export const useSkills = () => useResource(Endpoints.skills, (body) => listOf(body).map(readSkill));
export const useExperience = () => useResource(Endpoints.experience, (body) => listOf(body).map(readExperienceEntry));
export const useEducation = () => useResource(Endpoints.education, (body) => listOf(body).map(readEducationEntry));
