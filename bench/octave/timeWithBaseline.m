function [best, middle, baseBest, baseMiddle] = timeWithBaseline(makeJob, count, rounds)
%TIMEWITHBASELINE  Times the jobs makeJob(module, k), k = 1..COUNT, taking
%   turns (bestTimes, ROUNDS rounds): module is the name of the module to
%   call ('Korvane', 'Plimsor'). When a baseline build of the modules is on
%   the path (KorvaneBaseline, PlimsorBaseline: run-benchmarks.sh puts them
%   there from BASELINE=folder), each job runs with the baseline module too,
%   in the same rounds, after every job of the present module (so that no
%   call starts on the graph the call before it used), and the results of
%   the two must be equal. Without one, baseBest and baseMiddle are empty.
  jobs = arrayfun(@(k) makeJob('', k), 1:count, 'UniformOutput', false);
  withBaseline = exist('KorvaneBaseline') == 3 && exist('PlimsorBaseline') == 3;
  if withBaseline
    baseJobs = arrayfun(@(k) makeJob('Baseline', k), 1:count, 'UniformOutput', false);
    for k = 1:count
      if ~isequal(jobs{k}(), baseJobs{k}())
        error('timeWithBaseline:differ', 'job %d: results differ from the baseline''s', k);
      end
    end
    jobs = [jobs, baseJobs];
  end
  [best, middle] = bestTimes(jobs, rounds);
  baseBest = best(count + 1:end);
  baseMiddle = middle(count + 1:end);
  best = best(1:count);
  middle = middle(1:count);
end
