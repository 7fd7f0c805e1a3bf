namespace proseloom {}
