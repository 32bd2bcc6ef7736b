# The mixing engine: engine and mixer thread, sources, inputs, outputs, the pump.
target_sources(orva_objects PRIVATE
)
