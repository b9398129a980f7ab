// replaced as the engine grows
