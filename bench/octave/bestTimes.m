function best = bestTimes(jobs)
%BESTTIMES  The best of several runs of each job in the cell array JOBS, in
%   seconds, the jobs taking turns in every round after a warm-up round, so
%   that a noisy spell of the machine does not fall on one job alone.
  best = inf(1, numel(jobs));
  for round = 0:7
    for k = 1:numel(jobs)
      started = tic();
      jobs{k}();
      if round > 0
        best(k) = min(best(k), toc(started));
      end
    end
  end
end
