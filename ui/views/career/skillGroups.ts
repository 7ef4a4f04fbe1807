import { recordOf, scalarTextOrEmpty } from '../../data/lenient';

export interface SkillGroup<T> {
  name: string;
  skills: T[];
}

/** Skills grouped by `group`, groups in order of first appearance, skills in list order. */
export function groupSkills<T>(skills: readonly T[]): SkillGroup<T>[] {
  const groups = new Map<string, SkillGroup<T>>();
  for (const skill of skills) {
    const name = scalarTextOrEmpty(recordOf(skill)?.group);
    let group = groups.get(name);
    if (!group) {
      group = { name, skills: [] };
      groups.set(name, group);
    }
    group.skills.push(skill);
  }
  return [...groups.values()];
}
