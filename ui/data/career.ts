// GET /skills, /experience and /education: the career records.
import { Endpoints } from './endpoints';
import { identifierOf, listOf, numberOf, optionalText, recordOf, textOf } from './lenient';
import { useResource } from './loader';
import type { EducationEntry, ExperienceEntry, Skill } from './model';

export function readSkill(value: unknown): Skill {
  const r = recordOf(value) ?? {};
  return { id: identifierOf(r.id), name: textOf(r.name), group: textOf(r.group), level: numberOf(r.level) };
}

export function readExperienceEntry(value: unknown): ExperienceEntry {
  const r = recordOf(value) ?? {};
  return {
    id: identifierOf(r.id),
    company: textOf(r.company),
    title: textOf(r.title),
    startDate: optionalText(r.startDate),
    endDate: optionalText(r.endDate),
    isCurrent: r.isCurrent === true,
    description: optionalText(r.description),
    highlights: listOf(r.highlights).map(textOf),
  };
}

export function readEducationEntry(value: unknown): EducationEntry {
  const r = recordOf(value) ?? {};
  return {
    id: identifierOf(r.id),
    degree: textOf(r.degree),
    field: optionalText(r.field),
    institution: textOf(r.institution),
    location: optionalText(r.location),
    startDate: optionalText(r.startDate),
    endDate: optionalText(r.endDate),
    grade: optionalText(r.grade),
  };
}

/** Each list: a body that is no list gives no entries. */
export const useSkills = () => useResource(Endpoints.skills, (body) => listOf(body).map(readSkill));
export const useExperience = () => useResource(Endpoints.experience, (body) => listOf(body).map(readExperienceEntry));
export const useEducation = () => useResource(Endpoints.education, (body) => listOf(body).map(readEducationEntry));
