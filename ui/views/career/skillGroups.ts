import type { Skill } from '../../data/model';

export interface SkillGroup {
  name: string;
  skills: Skill[];
}

/** Skills grouped by `group`, groups in order of first appearance, skills in list order. */
export function groupSkills(skills: readonly Skill[]): SkillGroup[] {
  const groups = new Map<string, SkillGroup>();
  for (const skill of skills) {
    let group = groups.get(skill.group);
    if (!group) {
      group = { name: skill.group, skills: [] };
      groups.set(skill.group, group);
    }
    group.skills.push(skill);
  }
  return [...groups.values()];
}
