function [best, middle] = bestTimes(jobs, rounds)
%BESTTIMES  The best of several runs of each job in the cell array JOBS, in
%   seconds, the jobs taking turns in every round after a warm-up round, so
%   that a noisy spell of the machine does not fall on one job alone, and
%   every job starts on memory the job before it did not touch.
%   [BEST, MEDIAN] = BESTTIMES(JOBS, ROUNDS) also gives the median of the
%   ROUNDS timed rounds (default 7).
  if nargin < 2
    rounds = 7;
  end
  times = inf(rounds, numel(jobs));
  for round = 0:rounds
    for k = 1:numel(jobs)
      started = tic();
      jobs{k}();
      if round > 0
        times(round, k) = toc(started);
      end
    end
  end
  best = min(times, [], 1);
  middle = median(times, 1);
end
